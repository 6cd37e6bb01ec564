// Scene and screen positions, the root of a node and packed-file addresses.
#include <gtest/gtest.h>

#include "foundation/helper_funcs_scene.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Exercises the scene helpers on objects made in a fresh engine for each test: conversions between
// world and UI positions, searches up the parent chain, and the building of file addresses. The
// tests build a small hierarchy, call a helper and compare coordinates or node pointers. The
// address test works on the shared services instead of the engine.
class SceneHelpers : public ::testing::Test {
protected:
    VirtualClock clock;
    // The engine is built from the clock, so the clock has to be declared first; members are
    // constructed in declaration order and destroyed in reverse.
    Engine engine{clock};
};

TEST_F(SceneHelpers, WorldToUiMovesTheOriginToTheScreenCentreAndShiftsByEdgePivots) {
    GameObject* rt = engine.CreateObject("Label");
    rt->size = {100, 40};
    const Vec3 world{300, 400, 7}; // 300 from the left, 400 from the top: 560 from the bottom

    rt->pivot = {0.5f, 0.5f};
    Vec3 centred = HelperFuncs::GetWorldToUIPos(world, *rt);
    // Subtracting 270 and 480 puts the origin at the centre of a 540x960 screen, and y is flipped
    // first: 960 - 400 = 560. The depth is dropped.
    EXPECT_FLOAT_EQ(centred.x, 300 - 270);
    EXPECT_FLOAT_EQ(centred.y, 560 - 480);
    EXPECT_FLOAT_EQ(centred.z, 0);

    // A pivot on the right edge adds half the width, 50, and one on the zero y edge subtracts half
    // the height, 20.
    rt->pivot = {1, 0};
    Vec3 shifted = HelperFuncs::GetWorldToUIPos(world, *rt);
    EXPECT_FLOAT_EQ(shifted.x, centred.x + 50);
    EXPECT_FLOAT_EQ(shifted.y, centred.y - 20);

    rt->pivot = {0.25f, 0.999f}; // only exact edges move
    Vec3 inner = HelperFuncs::GetWorldToUIPos(world, *rt);
    EXPECT_FLOAT_EQ(inner.x, centred.x);
    EXPECT_FLOAT_EQ(inner.y, centred.y);
}

TEST_F(SceneHelpers, UiToWorldComesBackToTheElementAtItsDepth) {
    GameObject* ui = engine.CreateObject("Button");
    ui->localPosition = {120, 80, -3};
    Vec3 p = HelperFuncs::GetUIToWordPos(*ui);
    EXPECT_FLOAT_EQ(p.x, 120);
    EXPECT_FLOAT_EQ(p.y, 80);
    // The depth comes back with its sign turned: -3 in, 3 out.
    EXPECT_FLOAT_EQ(p.z, 3);
}

TEST_F(SceneHelpers, RootParentIsTheTopLevelObject) {
    GameObject* top = engine.CreateObject("UI");
    GameObject* leaf = top->CreateChild("A")->CreateChild("B");
    EXPECT_EQ(&HelperFuncs::GetRootParent(*leaf), top);
    EXPECT_EQ(&HelperFuncs::GetRootParent(*top), top);
}

// The search starts at the parent, so the panel finds the canvas despite having a ScrollRect
// itself. Running out of parents gives null.
TEST_F(SceneHelpers, ParentWithAComponentLooksAboveTheNodeOnly) {
    GameObject* canvas = engine.CreateObject("UI");
    canvas->AddComponent<ScrollRect>();
    GameObject* panel = canvas->CreateChild("Panel");
    panel->AddComponent<ScrollRect>();
    GameObject* leaf = panel->CreateChild("Leaf");
    EXPECT_EQ(HelperFuncs::GetParentWith<ScrollRect>(*leaf), panel);
    EXPECT_EQ(HelperFuncs::GetParentWith<ScrollRect>(*panel), canvas);
    EXPECT_EQ(HelperFuncs::GetParentWith<ScrollRect>(*canvas), nullptr);
    EXPECT_EQ(HelperFuncs::GetParentWith<Button>(*leaf), nullptr);
}

TEST_F(SceneHelpers, PackedFileAddressesAreFileUrls) {
    GetServices().contentDir = "/opt/kitchen-tower/content";
    EXPECT_EQ(HelperFuncs::GetFileStreamingAssetsPath("shop.json"),
              "file:///opt/kitchen-tower/content/shop.json");
    // contentDir belongs to the shared services and outlives the fixture, so it is emptied to keep
    // this value out of later tests.
    GetServices().contentDir.clear();
    EXPECT_EQ(HelperFuncs::FixLocalPhotoPath("/tmp/p.png"), "/tmp/p.png");
}

} // namespace
