#pragma once
// The building is drawn in screen pixels, but its balance numbers (walking and cabin speeds,
// the distance between two floors) are in scene units. One scene unit is pixelsPerUnit pixels,
// and every station converts through here.
#include <string_view>

#include "platform/math.h"

namespace platform {
class GameObject;
class Text;
} // namespace platform

struct SceneUnits {
    static constexpr float pixelsPerUnit = 100.0f;

    // Scene units between the world positions of two objects.
    static float Distance(const platform::GameObject& a, const platform::GameObject& b);
    // A world position in the local space of `parent` (where its children's positions live).
    static platform::Vec3 ToLocal(const platform::GameObject& parent, platform::Vec3 world);
    // Moves position toward target by at most maxStep; lands exactly on it. True on arrival.
    static bool StepToward(platform::Vec3& position, platform::Vec3 target, float maxStep);
};

// Small view chores the stations share.
struct StationView {
    static void SetShown(platform::GameObject* object, bool shown);
    // The label shows cash in the short-scale cash format.
    static void ShowCash(platform::Text* label, double cash);
    // "Level \n" followed by the level.
    static void ShowLevel(platform::Text* label, int level);
    static void ShowText(platform::Text* label, std::string_view text);
};
