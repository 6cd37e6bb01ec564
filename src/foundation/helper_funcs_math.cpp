/*
 * Compares floats within a tolerance, draws random circle points and scales pictures to a box. The
 * vector tests apply the float tests to each axis, so all three must pass. The circle functions
 * take their angle from DrawAngle, which overwrites the shared radinTemp on every draw.
 */
#include "foundation/helper_funcs_math.h"

#include <cmath>

#include "foundation/random_center.h"

namespace HelperFuncs {

bool IsFloatEquals(float a, float b) {
    // Infinities of the same sign do not match, because their difference is not a number and the
    // comparison fails.
    return std::fabs(a - b) <= IsFloatEqualsDifference;
}
bool IsFloatEquals_xx(float a, float b) {
    return std::fabs(a - b) <= IsFloatEqualsDifference;
}
bool IsFloatEquals_xxx(float a, float b) {
    return std::fabs(a - b) <= 0.001f;
}
bool IsFloatZero(float a) {
    return std::fabs(a) <= IsFloatEqualsDifference;
}

bool IsVector3Equals(platform::Vec3 a, platform::Vec3 b) {
    return IsFloatEquals(a.x, b.x) && IsFloatEquals(a.y, b.y) && IsFloatEquals(a.z, b.z);
}

bool IsVector3Zero(platform::Vec3 a) {
    return IsFloatZero(a.x) && IsFloatZero(a.y) && IsFloatZero(a.z);
}

namespace {
float DrawAngle() {
    radinTemp = RandomCenter::Instance().GetFloatRange(0.0f, PI2);
    return radinTemp;
}
} // namespace

platform::Vec2 GetCirclePoint2(float r) {
    const float a = DrawAngle();
    return {r * std::cos(a), r * std::sin(a)};
}

platform::Vec3 GetCirclePoint3(float r) {
    const float a = DrawAngle();
    return {r * std::cos(a), 0.0f, r * std::sin(a)};
}

platform::Vec3 GetCirclePoint3Random(float r) {
    // The radius is drawn evenly, so about half the points fall within r / 2, a quarter of the
    // disc's area.
    const float rho = RandomCenter::Instance().GetFloatRange(0.0f, r);
    const float a = DrawAngle();
    return {rho * std::cos(a), 0.0f, rho * std::sin(a)};
}

platform::Vec2 AutoFitImage(platform::Vec2 uiwh, platform::Vec2 imgwh) {
    // Same fit as the four-number form: the height the picture takes at full width is compared
    // with the box's height, so the result never spills out of the box.
    return AutoFitImage(uiwh.x, uiwh.y, imgwh.x, imgwh.y);
}

platform::Vec2 AutoFitImage(float ui_width, float ui_height, float img_width, float img_height) {
    const float aspect = img_width / img_height;
    const float h = ui_width / aspect;
    // In a 100 by 100 box, a 50 by 100 picture would be 200 high at full width, so height decides
    // and gives 50 by 100.
    if (h > ui_height)
        return {aspect * ui_height, ui_height};
    return {ui_width, h};
}

} // namespace HelperFuncs
