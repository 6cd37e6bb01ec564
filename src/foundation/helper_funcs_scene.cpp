/*
 * Converts between world, screen and UI positions, builds content file addresses and finds an
 * object's topmost ancestor. World and screen differ only in the direction of y, so both
 * conversions are the same flip against ScreenHeight and undo each other. The UI conversions are
 * built on that flip.
 */
#include "foundation/helper_funcs_scene.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/services.h"

namespace HelperFuncs {

platform::Vec3 WorldToScreenPoint(platform::Vec3 world) {
    return {world.x, static_cast<float>(ScreenHeight) - world.y, world.z};
}

platform::Vec3 ScreenToWorldPoint(platform::Vec3 screen) {
    return {screen.x, static_cast<float>(ScreenHeight) - screen.y, screen.z};
}

std::string GetFileStreamingAssetsPath(const std::string& filename) {
    std::string path = platform::GetServices().contentDir;
    // An absolute path already brings the slash that the third one of "file:///" stands for.
    if (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    return "file:///" + path + "/" + filename;
}

std::string FixLocalPhotoPath(const std::string& _flie) {
    return _flie;
}

platform::Vec3 GetUIToWordPos(const platform::GameObject& uiObj) {
    const platform::Vec3 world = uiObj.WorldPosition();
    platform::Vec3 screen = WorldToScreenPoint(world);
    // The two flips cancel, so only z changes, to its distance from the zero plane: (10, 20, -5)
    // gives (10, 20, 5).
    screen.z = std::fabs(0.0f - world.z);
    return ScreenToWorldPoint(screen);
}

platform::Vec3 GetWorldToUIPos(platform::Vec3 worldPosition, const platform::GameObject& rt) {
    const platform::Vec3 screen = WorldToScreenPoint(worldPosition);
    // Moves the origin from the screen's corner to its centre.
    platform::Vec3 p{screen.x - static_cast<float>(ScreenWidth / 2),
                     screen.y - static_cast<float>(ScreenHeight / 2), 0};
    // Only pivots of exactly 0 or 1 shift the point, by half the size: for a width of 100, -50 or
    // +50.
    auto shift = [](float pivot, float size) {
        if (pivot == 1.0f)
            return size * 0.5f;
        if (pivot == 0.0f)
            return -size * 0.5f;
        return 0.0f;
    };
    p.x += shift(rt.pivot.x, rt.size.x);
    p.y += shift(rt.pivot.y, rt.size.y);
    return p;
}

platform::Vec3 GetWorldToUIPos(const platform::GameObject& worldObj, const platform::GameObject& uiObj) {
    return GetWorldToUIPos(worldObj.WorldPosition(), uiObj);
}

const platform::GameObject& GetRootParent(const platform::GameObject& _t) {
    // An object with no parent, or whose parent has none, is returned itself.
    const platform::GameObject* top = &_t;
    // The engine's scene and persistent roots hold the top-level objects and have no parent.
    while (top->Parent() && top->Parent()->Parent())
        top = top->Parent();
    return *top;
}

} // namespace HelperFuncs
