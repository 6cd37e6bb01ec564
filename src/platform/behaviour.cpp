/*
 * Keeps a behaviour's enabled state in step with its object's activity and passes its tasks to the
 * engine.
 */
#include "platform/behaviour.h"

#include "platform/engine.h"

namespace platform {

Behaviour::~Behaviour() = default;

void Behaviour::Update(float /*dt*/) {
    engine().DropFromUpdates(this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return isEnabled && gameObject().ActiveInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
    if (isEnabled == on)
        return;
    isEnabled = on;
    // On an inactive object only the flag changes; no callback runs here.
    if (!gameObject().ActiveInHierarchy())
        return;
    if (on && !enabledCalled) {
        if (!awoken) {
            awoken = true;
            Awake();
        }
        // Registration and the flag come before OnEnable, so a SetEnabled(false) made inside it is
        // matched by OnDisable.
        engine().NoteEnabled(this);
        enabledCalled = true;
        OnEnable();
    } else if (!on && enabledCalled) {
        // Tasks are stopped before OnDisable runs.
        engine().StopTasksOf(this);
        enabledCalled = false;
        OnDisable();
    }
}

TaskId Behaviour::StartCoroutine(Task task) {
    return engine().StartTask(this, std::move(task));
}

void Behaviour::StopCoroutine(TaskId id) {
    engine().StopTask(id);
}

void Behaviour::StopAllCoroutines() {
    engine().StopTasksOf(this);
}

} // namespace platform
