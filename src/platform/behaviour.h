#pragma once
// Behaviours are components with a lifecycle: Awake when created (or first activated), OnEnable
// and OnDisable with their object's activity, Start before their first Update, Update once per
// frame, OnDestroy, and the application's pause and quit notices. They own coroutine tasks.
#include "platform/game_object.h"
#include "platform/task.h"

namespace platform {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A behaviour type that keeps this one is dropped from the engine's per-frame pass at its
    // first call, so the thousands of behaviours that only react to events or run tasks cost
    // the frame nothing.
    virtual void Update(float dt);
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;

    // Runs the task at once up to its first wait; the engine resumes it from then on.
    TaskId StartCoroutine(Task task);
    void StopCoroutine(TaskId id);
    void StopAllCoroutines();

private:
    friend class Engine;
    friend class GameObject;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false; // OnEnable ran without a matching OnDisable
    std::size_t registryIndex = static_cast<std::size_t>(-1);
    std::size_t updateIndex = static_cast<std::size_t>(-1); // in the engine's per-frame pass
};

} // namespace platform
