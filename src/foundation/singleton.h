#pragma once
// A scene component reached from anywhere: the first access finds an active T in the scene, or
// makes an object named after the class with a T on it. It lives and dies with its scene; the
// first access after that finds or makes a new one.
#include <mutex>
#include <string>

#include "foundation/type_name.h"
#include "platform/behaviour.h"
#include "platform/engine.h"

template <class T> class Singleton : public platform::Behaviour {
public:
    static T* Instance() {
        std::lock_guard<std::mutex> lock(deadLock);
        if (!instance) {
            platform::Engine* engine = platform::Engine::Current();
            if (!engine)
                return nullptr;
            instance = engine->FindObjectOfType<T>();
            if (!instance) {
                platform::GameObject* obj = engine->CreateObject(TypeName<T>());
                instance = obj->AddComponent<T>();
            }
        }
        return instance.get();
    }
    // The instance if one exists now, without making one.
    static T* Existing() { return instance.get(); }

private:
    static inline platform::Ref<T> instance;
    static inline std::mutex deadLock;
};
