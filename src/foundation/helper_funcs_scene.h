#pragma once
// Positions between the scene and the screen, the root of a node, and the addresses of packed
// files. The screen is the 540x960 portrait picture; the scene is drawn in the same pixels, so
// the camera maps a scene point (y down) to the screen point (y up from the bottom-left) with
// nothing else in between.
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"

namespace HelperFuncs {

inline constexpr int ScreenWidth = 540;
inline constexpr int ScreenHeight = 960;

// The camera: scene point to screen point (pixels, origin at the bottom left) and back; z is kept.
platform::Vec3 WorldToScreenPoint(platform::Vec3 world);
platform::Vec3 ScreenToWorldPoint(platform::Vec3 screen);

// The address of a file in the folder of files packed with the game (the content folder).
std::string GetFileStreamingAssetsPath(const std::string& filename);
// A local picture's path as an address; on the desktop the path itself.
std::string FixLocalPhotoPath(const std::string& _flie);

// The scene point behind the screen element uiObj, at the depth |camera z - uiObj z| (camera at 0).
platform::Vec3 GetUIToWordPos(const platform::GameObject& uiObj);
// A scene point as a position relative to the screen centre, moved by half the rectangle's size
// on each axis whose pivot is exactly 1 (added) or exactly 0 (taken off); z is 0.
platform::Vec3 GetWorldToUIPos(platform::Vec3 worldPosition, const platform::GameObject& rt);
platform::Vec3 GetWorldToUIPos(const platform::GameObject& worldObj, const platform::GameObject& uiObj);

// The topmost object above _t (itself when it has no parent); the engine's own roots do not count.
const platform::GameObject& GetRootParent(const platform::GameObject& _t);

// The nearest ancestor of node (node itself not examined) that carries a T; null past the top.
// Screens ask it for the component that scales or hit-tests their canvas.
template <class T> platform::GameObject* GetParentWith(const platform::GameObject& node) {
    for (platform::GameObject* p = node.Parent(); p; p = p->Parent())
        if (p->GetComponent<T>())
            return p;
    return nullptr;
}

// Copying to the clipboard has no effect in this game.
inline void CopyToClipboard(const std::string&) {}

} // namespace HelperFuncs
