#pragma once
// The first-time hints: numbered steps kept in the save, each with a pointing hand in the scene
// that is shown while the step waits and hidden once it is done.
#include "platform/math.h"

namespace platform {
class GameObject;
}

struct Tutorial {
    static bool IsDone(int step);
    // Tells the tracking hook that the step is shown ("Step<n>").
    static void ReportStart(int step);
    // Marks the step done (once) and tells the tracking hook.
    static void Complete(int step);

    // A hidden pointing hand under parent whose fingertip is at `tip` (parent's local pixels),
    // pointing up when rotation is 0 (180 points down). It bobs toward what it points at while shown.
    static platform::GameObject* MakeMarker(platform::GameObject& parent, const char* name,
                                            platform::Vec2 tip, float rotation = 0);
};
