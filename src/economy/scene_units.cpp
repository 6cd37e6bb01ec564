/*
 * Converts between pixel positions and scene units, moves points in bounded steps, and writes
 * values to labels that may be absent. The helpers keep no state, so stations can call them in any
 * order.
 */
#include "economy/scene_units.h"

#include <cmath>
#include <string>

#include "foundation/game_utilities.h"
#include "platform/game_object.h"
#include "platform/ui.h"

using platform::Vec3;

float SceneUnits::Distance(const platform::GameObject& a, const platform::GameObject& b) {
    Vec3 d = a.WorldPosition() - b.WorldPosition();
    // Objects 300 pixels apart across and 400 down are 500 pixels apart, which gives 5 scene
    // units.
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / pixelsPerUnit;
}

Vec3 SceneUnits::ToLocal(const platform::GameObject& parent, Vec3 world) {
    Vec3 base = parent.WorldPosition();
    Vec3 s = parent.WorldScale();
    // An axis scaled to 0 yields 0 instead of dividing by zero.
    auto div = [](float v, float by) { return by == 0 ? 0.0f : v / by; };
    return {div(world.x - base.x, s.x), div(world.y - base.y, s.y), div(world.z - base.z, s.z)};
}

bool SceneUnits::StepToward(Vec3& position, Vec3 target, float maxStep) {
    Vec3 d = target - position;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A remaining distance within the step snaps to the target, so the point cannot overshoot; the
    // zero test also keeps the division below from 0 / 0.
    if (len <= maxStep || len == 0) {
        position = target;
        return true;
    }
    position = position + d * (maxStep / len);
    return false;
}

void StationView::SetShown(platform::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void StationView::ShowCash(platform::Text* label, double cash) {
    if (!label)
        return;
    GameUtilities::Currencies::Text buf;
    GameUtilities::String::ToText(*label, GameUtilities::Currencies::Convert(cash, buf));
}

void StationView::ShowLevel(platform::Text* label, int level) {
    if (label)
        GameUtilities::String::ToText(*label, "Level \n" + std::to_string(level));
}

void StationView::ShowText(platform::Text* label, std::string_view text) {
    if (label)
        GameUtilities::String::ToText(*label, text);
}
