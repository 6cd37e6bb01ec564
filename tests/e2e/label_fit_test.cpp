// Every label of every screen at 540x960 fits its box, with large text on and off: the width of
// its widest line and the height of its lines, as the renderer lays them out, lie inside the
// label's rectangle. The screens are opened as a player opens them. With KT_SHOT_DIR set, each
// screen is also written there as a PNG to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/game_scene.h"
#include "deposit/purchase_notices.h"
#include "game_fixture.h"
#include "net/function_define.h"
#include "platform/renderer.h"
#include "purchase/purchase.h"
#include "shell/large_text_setting.h"
#include "shell/notification.h"

namespace {

constexpr const char* kContent = "UI/Building/Viewport/Content/";

struct Screen {
    const char* name;
    // Opens the screen on a started game; false (with the failed tap reported) when it cannot.
    std::function<bool(class LabelFit&)> open;
};

struct FitCase {
    Screen screen;
    bool large;
};

class LabelFit : public GameFixture, public ::testing::WithParamInterface<FitCase> {
public:
    using GameFixture::Away;
    using GameFixture::Find;
    using GameFixture::RunSeconds;
    // Types into the input field at path as a keyboard would.
    bool Type(const std::string& path, const std::string& text) {
        platform::GameObject* o = Find(path);
        auto* field = o ? o->GetComponent<platform::InputField>() : nullptr;
        EXPECT_NE(field, nullptr) << path;
        if (!field)
            return false;
        field->Type(text);
        return true;
    }
    // Scrolls the building as the mouse wheel does.
    bool ScrollBuilding(float dy) {
        platform::GameObject* viewport = Find("UI/Building/Viewport");
        auto* scroll = viewport ? viewport->GetComponent<platform::ScrollRect>() : nullptr;
        EXPECT_NE(scroll, nullptr);
        if (!scroll)
            return false;
        scroll->ScrollBy(dy);
        return true;
    }
    bool TapAll(std::initializer_list<std::string> paths) {
        for (const std::string& p : paths) {
            const ::testing::AssertionResult r = Tap(p);
            EXPECT_TRUE(r);
            if (!r)
                return false;
            RunSeconds(0.6);
        }
        return true;
    }

protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string error;
        renderer = platform::MakeSoftwareRenderer(540, 960, &error);
        ASSERT_TRUE(renderer) << error;
    }

    // A building a few minutes into play: five floors up to the first barrier, the first floor,
    // the elevator and the restaurant managed, some cash, diamonds and a boost item.
    Database Played() const {
        Database save = NewGame();
        save.cash = 1.234e6;
        save.diamond = 250;
        save.tutorialCompleted = {1, 2, 3, 4, 5, 6};
        for (int i = 0; i < 5; ++i)
            save.Current().kitchen.push_back(KitchenData{12 - 2 * i, i, 1500.0 * (i + 1)});
        save.Current().elevator.level = 9;
        save.Current().restaurant.level = 7;
        auto seat = [&](Location where, int floor, ManagerSkill skill) {
            ManagerProfile p;
            p.assign = true;
            p.price = 1000;
            p.location = where;
            p.kitchenFloor = floor;
            p.skill = skill;
            save.Current().profile.push_back(p);
        };
        seat(Location::Kitchen, 0, ManagerSkill::CookingSpeed);
        seat(Location::Elevator, 0, ManagerSkill::MovementSpeed);
        seat(Location::Restaurant, 0, ManagerSkill::LoadingSpeed);
        save.item.push_back(Item{1800, 2, 2});
        save.Current().idleCash = 31;
        return save;
    }

    // Labels whose text does not fit their box, one line each; held names those that large
    // text could not enlarge fully for lack of room.
    std::vector<std::string> Overflowing() {
        std::vector<std::string> out;
        held.clear();
        for (platform::GameObject* root : {&engine->SceneRoot(), &engine->PersistentRoot()})
            Check(*root, out);
        return out;
    }
    std::vector<std::string> held;

    void Shoot(const std::string& name) {
        const char* dir = std::getenv("KT_SHOT_DIR");
        if (!dir)
            return;
        renderer->Render(*engine);
        EXPECT_TRUE(renderer->SavePng(std::string(dir) + "/" + name + ".png")) << renderer->LastError();
    }

    std::unique_ptr<platform::Renderer> renderer;

private:
    void Check(platform::GameObject& o, std::vector<std::string>& out) {
        if (!o.ActiveSelf())
            return;
        if (const platform::Text* label = o.GetComponent<platform::Text>(); label && !label->text.empty()) {
            const platform::Rect box = o.WorldRect();
            const platform::LabelExtent e = renderer->MeasureLabel(*engine, o, *label);
            // A line is wrapped by the widths of its words and measured whole afterwards; kerning
            // across the spaces may add a pixel.
            const float slack = 1.5f;
            if (e.width > box.w + slack || e.height > box.h + slack) {
                std::ostringstream line;
                line << o.Path() << " \"" << label->text << "\" at " << e.fontSize << " px takes " << e.width
                     << "x" << e.height << " in " << box.w << "x" << box.h;
                out.push_back(line.str());
            }
            const int full =
                static_cast<int>(std::lround(static_cast<float>(label->fontSize) * engine->textScale));
            if (e.fontSize < full)
                held.push_back(o.Path() + " " + std::to_string(e.fontSize) + "/" + std::to_string(full));
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            Check(*o.Child(i), out);
    }
};

TEST_P(LabelFit, EveryLabelFitsItsBox) {
    const FitCase& c = GetParam();
    if (std::string(c.screen.name) == "Offline")
        StartGame(Played(), 3600);
    else
        StartGame(Played());
    // Large text is switched on as a player does it, on the settings screen.
    if (c.large)
        ASSERT_TRUE(TapAll({"UI/TopBar/Settings", "UI/SettingPopup/Popup/Panel/LargeText",
                            "UI/SettingPopup/Popup/Panel/Close"}));
    ASSERT_EQ(engine->textScale, c.large ? LargeTextSetting::kScale : 1.0f);
    RunSeconds(1);
    ASSERT_TRUE(c.screen.open(*this));
    RunSeconds(1);
    const std::vector<std::string> overflowing = Overflowing();
    std::string all;
    for (const std::string& line : overflowing)
        all += "\n  " + line;
    EXPECT_TRUE(overflowing.empty()) << overflowing.size() << " labels overflow:" << all;
    // Not a fault (they fit at their own size), but worth a look at the screen.
    for (const std::string& h : held)
        std::printf("held %s\n", h.c_str());
    Shoot(std::string(c.screen.name) + (c.large ? "_large" : "_normal"));
}

const std::string kShop = "UI/ShopPopup/Popup/Panel/";

const Screen kScreens[] = {
    {"Main", [](LabelFit&) { return true; }},
    {"Barrier", [](LabelFit& t) { return t.ScrollBuilding(20000); }},
    {"Upgrade", [](LabelFit& t) { return t.TapAll({std::string(kContent) + "Kitchen_0/LevelButton"}); }},
    {"Managers", [](LabelFit& t) { return t.TapAll({std::string(kContent) + "Kitchen_1/Manager"}); }},
    {"Overview", [](LabelFit& t) { return t.TapAll({"UI/OverviewButton"}); }},
    {"Boosts", [](LabelFit& t) { return t.TapAll({"UI/TopBar/Boost"}); }},
    {"FreeDiamonds", [](LabelFit& t) { return t.TapAll({"UI/FreeDiamond/Gift"}); }},
    {"Shop", [](LabelFit& t) { return t.TapAll({"UI/TopBar/Shop"}); }},
    {"Inventory", [](LabelFit& t) { return t.TapAll({"UI/InventoryButton"}); }},
    {"Deposit",
     [](LabelFit& t) {
         return t.TapAll({"UI/TopBar/Shop", kShop + "Diamonds/Pack_0/Buy"});
     }},
    {"CardForm",
     [](LabelFit& t) {
         return t.TapAll(
             {"UI/TopBar/Shop", kShop + "Diamonds/Pack_0/Buy", "UI/DepositInfoUI/Channels/OnCredit"});
     }},
    {"CardFormMessages",
     [](LabelFit& t) {
         if (!t.TapAll({"UI/TopBar/Shop", kShop + "Diamonds/Pack_0/Buy", "UI/DepositInfoUI/Channels/OnCredit",
                        "UI/CreditCardUI/No_Main/ScrollView/Content/InputField_CVC/Title/HelpBtn"}))
             return false;
         // Every field typed wrong, so each shows its cross and its message.
         const std::pair<const char*, const char*> typed[] = {{"Number", "4242"}, {"Date", "13"},
                                                              {"CVC", "1"},       {"First", "A"},
                                                              {"Last", "B"},      {"Email", "x@"}};
         for (const auto& [field, text] : typed)
             if (!t.Type("UI/CreditCardUI/No_Main/ScrollView/Content/InputField_" + std::string(field), text))
                 return false;
         return true;
     }},
    // The longest purchase notices, over the deposit screen, as the purchase model has them said.
    {"PurchaseGivenUp",
     [](LabelFit& t) {
         if (!t.TapAll({"UI/TopBar/Shop", kShop + "Diamonds/Pack_0/Buy"}))
             return false;
         Purchase p;
         p.backend = OrderBackend::PayCenter;
         p.order_no = "PC100000000000000077";
         p.state = PurchaseState::GivenUp;
         platform::GameObject* notices = t.Find("PurchaseNotices");
         if (!notices)
             return false;
         notices->GetComponent<PurchaseNotices>()->ShowPanel(
             PurchaseNotices::TextFor(p, FunctionDefine::Instance->serverEmail));
         return true;
     }},
    {"PurchaseFinishedAtStart",
     [](LabelFit& t) {
         if (!t.TapAll({"UI/TopBar/Shop"}))
             return false;
         Purchase p;
         p.state = PurchaseState::Credited;
         p.recovered = true;
         p.diamonds = 2800;
         Notification::instance->Warning(PurchaseNotices::TextFor(p, ""));
         return true;
     }},
    {"PurchaseClockOff",
     [](LabelFit& t) {
         if (!t.TapAll({"UI/TopBar/Shop", kShop + "Diamonds/Pack_0/Buy"}))
             return false;
         Notification::instance->Warning(PurchaseNotices::LaunchRefused(true));
         return true;
     }},
    {"Settings", [](LabelFit& t) { return t.TapAll({"UI/TopBar/Settings"}); }},
    {"Offline", [](LabelFit&) { return true; }},
};

std::vector<FitCase> Cases() {
    std::vector<FitCase> out;
    for (const Screen& s : kScreens)
        for (bool large : {false, true})
            out.push_back({s, large});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, LabelFit, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FitCase>& row) {
                             return std::string(row.param.screen.name) +
                                    (row.param.large ? "Large" : "Normal");
                         });

// The loading screen comes before the game scene and takes the saved text size too.
class LoadingFit : public LabelFit {};

TEST_P(LoadingFit, EveryLabelFitsItsBox) {
    prefs->SetInt(LargeTextSetting::kKey, GetParam().large ? 1 : 0);
    engine = std::make_unique<platform::Engine>(clock);
    platform::GetServices().prefs = prefs.get();
    engine->RegisterScene("Loading", BuildLoadingScene);
    engine->RegisterScene("Game", [](platform::Engine&, platform::GameObject&) {});
    engine->RegisterScene("Empty", [](platform::Engine&, platform::GameObject&) {});
    engine->LoadScene("Loading");
    RunSeconds(1);
    EXPECT_EQ(engine->textScale, GetParam().large ? LargeTextSetting::kScale : 1.0f);
    const std::vector<std::string> overflowing = Overflowing();
    std::string all;
    for (const std::string& line : overflowing)
        all += "\n  " + line;
    EXPECT_TRUE(overflowing.empty()) << overflowing.size() << " labels overflow:" << all;
    Shoot(std::string("Loading") + (GetParam().large ? "_large" : "_normal"));
}

INSTANTIATE_TEST_SUITE_P(Screens, LoadingFit,
                         ::testing::Values(FitCase{{"Loading", nullptr}, false},
                                           FitCase{{"Loading", nullptr}, true}),
                         [](const ::testing::TestParamInfo<FitCase>& row) {
                             return std::string(row.param.large ? "Large" : "Normal");
                         });

} // namespace
