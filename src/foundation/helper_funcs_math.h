#pragma once
// Float comparisons with a tolerance, random points on and in a circle, and fitting a picture
// into a box.
#include "platform/math.h"

namespace HelperFuncs {

inline constexpr float IsFloatEqualsDifference = 0.01f;
inline constexpr float PI2 = 6.2831855f; // 2 pi
// The angle of the last circle point drawn.
inline float radinTemp = 0.0f;

bool IsFloatEquals(float a, float b);     // within 0.01
bool IsFloatEquals_xx(float a, float b);  // within 0.01
bool IsFloatEquals_xxx(float a, float b); // within 0.001
bool IsFloatZero(float a);                // within 0.01 of zero
bool IsVector3Equals(platform::Vec3 a, platform::Vec3 b);
bool IsVector3Zero(platform::Vec3 a);

// A point on the circle of radius r at a random angle (kept in radinTemp).
platform::Vec2 GetCirclePoint2(float r);
// The same on the horizontal plane: (x, 0, z).
platform::Vec3 GetCirclePoint3(float r);
// A point inside the disc of radius r on the horizontal plane: a random radius, then a random
// angle, so points gather towards the centre.
platform::Vec3 GetCirclePoint3Random(float r);

// The largest size of the picture's proportions that fits the box (ui width, ui height).
platform::Vec2 AutoFitImage(platform::Vec2 uiwh, platform::Vec2 imgwh);
platform::Vec2 AutoFitImage(float ui_width, float ui_height, float img_width, float img_height);

} // namespace HelperFuncs
