// The main screen at 540x960 keeps its numbers readable: no fixed button lies over a pile's value
// at any scroll position, the elevator's sparkle and progress bar keep off its value and pulley,
// and no screen's ribbon hides the top bar's cash.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/input.h"

namespace {

using platform::Rect;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + ")";
}

// Calls visit for o and everything under it, shown or not.
void Walk(platform::GameObject& o, const std::function<void(platform::GameObject&)>& visit) {
    visit(o);
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        Walk(*o.Child(i), visit);
}

class ScreenLayout : public GameFixture {
protected:
    static constexpr const char* kBuilding = "UI/Building/";
    static constexpr const char* kContent = "UI/Building/Viewport/Content/";

    void StartWithFloors(int floors) {
        Database save = NewGame();
        for (int i = 0; i < floors; ++i) {
            KitchenData k;
            k.floor = i;
            k.level = 1;
            k.cash = 1000;
            save.Current().kitchen.push_back(k);
        }
        save.tutorialCompleted = {1, 2, 3, 4, 5, 6};
        StartGame(save);
        RunFrames(2);
    }

    // The pile values on the building: the elevator's and every floor's.
    std::vector<platform::GameObject*> PileLabels() const {
        std::vector<platform::GameObject*> labels;
        if (platform::GameObject* e = Find(std::string(kContent) + "Elevator/Pile/Cash"))
            labels.push_back(e);
        platform::GameObject* content = Find("UI/Building/Viewport/Content");
        for (std::size_t i = 0; content && i < content->ChildCount(); ++i) {
            platform::GameObject* child = content->Child(i);
            if (child->name.rfind("Kitchen_", 0) == 0)
                if (platform::GameObject* cash = child->Find("Pile/Cash"))
                    labels.push_back(cash);
        }
        return labels;
    }

    // Whatever is topmost at a point of a label is part of the building (or nothing takes the
    // point at all), so nothing of the screen's fixed parts covers it.
    ::testing::AssertionResult Uncovered(const platform::GameObject& label, const Rect& view) const {
        const Rect r = label.WorldRect();
        const float in = 3;
        const std::vector<platform::Vec2> points = {{r.x + r.w / 2, r.y + r.h / 2},
                                                    {r.x + in, r.y + in},
                                                    {r.x + r.w - in, r.y + in},
                                                    {r.x + in, r.y + r.h - in},
                                                    {r.x + r.w - in, r.y + r.h - in}};
        for (const platform::Vec2& p : points) {
            if (!view.Contains(p))
                continue; // scrolled out of the view: not on the screen
            const platform::PointerHit hit = platform::HitTest(*engine, p);
            if (hit.object && hit.object->Path().rfind(kBuilding, 0) != 0)
                return ::testing::AssertionFailure() << label.Path() << " at (" << p.x << ", " << p.y
                                                     << ") is covered by " << hit.object->Path();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ScreenLayout, NoFixedButtonCoversAPileAtAnyScroll) {
    StartWithFloors(6);
    platform::GameObject* viewport = Find("UI/Building/Viewport");
    ASSERT_NE(viewport, nullptr);
    auto* scroll = viewport->GetComponent<platform::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    const Rect view = viewport->WorldRect();
    const std::vector<platform::GameObject*> labels = PileLabels();
    ASSERT_EQ(labels.size(), 7u); // the elevator's and six floors'
    ASSERT_GT(scroll->MaxOffset(), 0.0f);
    int checked = 0;
    for (float offset = 0; offset <= scroll->MaxOffset() + 1; offset += 20) {
        scroll->offset = std::min(offset, scroll->MaxOffset());
        scroll->Apply();
        for (platform::GameObject* label : labels) {
            EXPECT_TRUE(Uncovered(*label, view)) << "scrolled " << scroll->offset;
            if (Overlap(label->WorldRect(), view))
                ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    // The fixed buttons, every part of them that takes a tap, sit outside the building's view, so
    // none can lie on a floor's level button or seat whatever the scroll.
    int parts = 0;
    for (const char* fixed : {"UI/OverviewButton", "UI/InventoryButton", "UI/FreeDiamond"}) {
        platform::GameObject* b = Find(fixed);
        ASSERT_NE(b, nullptr) << fixed;
        Walk(*b, [&](platform::GameObject& o) {
            const auto* image = o.GetComponent<platform::Image>();
            if (!o.GetComponent<platform::Button>() && !(image && image->raycastTarget))
                return;
            ++parts;
            EXPECT_FALSE(Overlap(o.WorldRect(), view)) << o.Path() << " " << Describe(o.WorldRect());
        });
    }
    EXPECT_GE(parts, 5); // the two buttons, the gift, its badge, the advert button
}

// A finger meant for one station's level button or manager seat never lands on another's: every
// two of them on the building keep a gap between them.
TEST_F(ScreenLayout, TheStationsLevelButtonsAndSeatsKeepApart) {
    StartWithFloors(3);
    platform::GameObject* content = Find("UI/Building/Viewport/Content");
    ASSERT_NE(content, nullptr);
    std::vector<platform::GameObject*> targets;
    Walk(*content, [&](platform::GameObject& o) {
        if ((o.name == "LevelButton" || o.name == "Manager") && o.GetComponent<platform::Button>() &&
            o.ActiveInHierarchy())
            targets.push_back(&o);
    });
    ASSERT_GE(targets.size(), 10u); // a button and a seat for the elevator, the restaurant, three floors
    constexpr float kGap = 6;
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j) {
            Rect a = targets[i]->WorldRect();
            const Rect b = targets[j]->WorldRect();
            a = {a.x - kGap, a.y - kGap, a.w + 2 * kGap, a.h + 2 * kGap};
            EXPECT_FALSE(Overlap(a, b))
                << targets[i]->Path() << " " << Describe(targets[i]->WorldRect()) << " is not " << kGap
                << " px from " << targets[j]->Path() << " " << Describe(b);
        }
}

TEST_F(ScreenLayout, ElevatorSparkleAndProgressKeepOffItsValueAndPulley) {
    StartWithFloors(1);
    const std::string elevator = std::string(kContent) + "Elevator/";
    platform::GameObject* value = Find(elevator + "Pile/Cash");
    platform::GameObject* star = Find(elevator + "Pile/ProductFX");
    platform::GameObject* progress = Find(elevator + "Cabin/Progress");
    platform::GameObject* pulley = Find(elevator + "Pulley");
    ASSERT_TRUE(value && star && progress && pulley);
    Rect sparkle = star->WorldRect();
    sparkle.y -= 6; // the top of its bounce
    sparkle.h += 6;
    EXPECT_FALSE(Overlap(sparkle, value->WorldRect()))
        << Describe(sparkle) << " over " << Describe(value->WorldRect());
    // The cabin starts at home, below the pulley.
    EXPECT_FALSE(Overlap(progress->WorldRect(), pulley->WorldRect()))
        << Describe(progress->WorldRect()) << " over " << Describe(pulley->WorldRect());
}

TEST_F(ScreenLayout, NoRibbonHidesTheCash) {
    StartWithFloors(1);
    platform::GameObject* cash = Find("UI/TopBar/Cash/Value");
    ASSERT_NE(cash, nullptr);
    std::vector<std::string> ribbons;
    // Every screen's title ribbon, the shop's and the card form's among them.
    Walk(engine->SceneRoot(), [&](platform::GameObject& o) {
        if (o.name != "Ribbon")
            return;
        ribbons.push_back(o.Path());
        EXPECT_FALSE(Overlap(o.WorldRect(), cash->WorldRect()))
            << o.Path() << " " << Describe(o.WorldRect()) << " hides the cash "
            << Describe(cash->WorldRect());
    });
    for (const char* screen : {"UI/ShopPopup/Popup/Panel/Header/Ribbon", "UI/CreditCardUI/No_Main/Ribbon",
                               "UI/DepositInfoUI/No_Main/Ribbon", "UI/OverviewPopup/Popup/Panel/Ribbon",
                               "UI/ManagerPopup/Popup/Panel/Ribbon", "UI/KitchenPopup/Popup/Panel/Ribbon"})
        EXPECT_NE(std::find(ribbons.begin(), ribbons.end(), screen), ribbons.end()) << screen;
}

} // namespace
