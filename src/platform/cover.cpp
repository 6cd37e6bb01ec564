/*
 * Reports its game object to the engine as covering when enabled, and withdraws it on disable or
 * destruction.
 */
#include "platform/cover.h"

#include "platform/engine.h"

namespace platform {

void Cover::OnEnable() {
    engine().NoteCover(&gameObject(), true);
}

void Cover::OnDisable() {
    engine().NoteCover(&gameObject(), false);
}

void Cover::OnDestroy() {
    engine().NoteCover(&gameObject(), false);
}

} // namespace platform
