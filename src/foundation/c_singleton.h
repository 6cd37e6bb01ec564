#pragma once
// A plain object reached from anywhere: made with its parameterless constructor on first use and
// kept for the whole run. Main thread only; no lock is taken.
#include <memory>

template <class T> class CSingleton {
public:
    static T& Instance() {
        if (!_instance)
            _instance = std::make_unique<T>();
        return *_instance;
    }

protected:
    CSingleton() = default;

private:
    static inline std::unique_ptr<T> _instance;
};
