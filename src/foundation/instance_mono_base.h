#pragma once
// Screens and services that register themselves when their object is created and then live for
// the whole run. A second object of the class takes over Instance; the first stays as it is.
#include "platform/behaviour.h"
#include "platform/engine.h"

template <class T> class InstanceMonoBase : public platform::Behaviour {
public:
    static inline T* Instance = nullptr;

    void Awake() override {
        Instance = static_cast<T*>(this);
        engine().DontDestroyOnLoad(&gameObject());
        _Awake();
    }
    void OnDestroy() override {
        // Only at shutdown; forget it so nothing reaches a freed screen.
        if (Instance == static_cast<T*>(this))
            Instance = nullptr;
    }

protected:
    virtual void _Awake() {}
};
