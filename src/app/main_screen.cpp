#include "app/main_screen.h"

#include "economy/game_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/setting_popup.h"

using namespace platform;

namespace {

// One balance: an icon and a value label on a rounded plate.
Text* BuildCounter(GameObject& bar, const char* name, const char* icon, float x, float w, Color plate) {
    GameObject* box = bar.CreateChild(name);
    box->Place(x, 14, w, 52);
    auto* bg = box->AddComponent<Image>();
    bg->color = plate;
    bg->cornerRadius = 26;
    GameObject* pic = box->CreateChild("Icon");
    pic->Place(4, 4, 44, 44);
    pic->AddComponent<Image>()->sprite = icon;
    GameObject* value = box->CreateChild("Value");
    value->Place(52, 0, w - 60, 52);
    auto* t = value->AddComponent<Text>();
    t->fontSize = 26;
    t->bold = true;
    t->align = TextAlign::Left;
    t->outline = true;
    return t;
}

} // namespace

void BuildTopBar(GameObject& canvas, GameManager& gm) {
    GameObject* bar = canvas.CreateChild("TopBar");
    bar->Place(0, 0, 540, 118);
    auto* bg = bar->AddComponent<Image>();
    bg->color = {0.16f, 0.12f, 0.22f, 0.92f};
    gm.mainScreenCash = BuildCounter(*bar, "Cash", "coin", 12, 230, {0.05f, 0.05f, 0.08f, 0.75f});
    gm.mainScreenDiamond = BuildCounter(*bar, "Diamond", "diamond", 254, 150, {0.05f, 0.05f, 0.08f, 0.75f});

    // What the building earns while the player is away (the managed chain), not what it earns now.
    GameObject* idle = bar->CreateChild("IdleCash");
    idle->Place(12, 72, 236, 40);
    GameObject* idleCaption = idle->CreateChild("Caption");
    idleCaption->Place(0, 0, 50, 40);
    auto* caption = idleCaption->AddComponent<Text>();
    caption->text = "Away";
    caption->fontSize = 16;
    caption->align = TextAlign::Left;
    caption->color = {0.8f, 0.78f, 0.86f, 1};
    GameObject* idleValue = idle->CreateChild("Value");
    idleValue->Place(54, 0, 182, 26); // a gap after the caption, also when large text fills it
    auto* t = idleValue->AddComponent<Text>();
    t->fontSize = 20;
    t->align = TextAlign::Left;
    t->color = {0.75f, 1.0f, 0.6f, 1};
    gm.idleCashText = t;
    // Under the rate, what holds it back; a tap on the row points at that station.
    GameObject* idleLimit = idle->CreateChild("Limit");
    idleLimit->Place(54, 24, 182, 16);
    auto* limit = idleLimit->AddComponent<Text>();
    limit->fontSize = 13;
    limit->align = TextAlign::Left;
    limit->color = {1.0f, 0.85f, 0.55f, 1};
    idleLimit->SetActive(false);
    gm.idleLimitText = limit;
    idle->AddComponent<Image>()->color = {0, 0, 0, 0};
    idle->AddComponent<Button>()->AddListener(idle, [&gm] { gm.PointAtIdleLimit(); });
    GameObject* hint = idle->CreateChild("Hint");
    hint->Place(96, 0, 142, 40);
    auto* hintText = hint->AddComponent<Text>();
    hintText->text = "hire all 3 managers";
    hintText->fontSize = 14;
    hintText->align = TextAlign::Left;
    hintText->color = {1.0f, 0.85f, 0.55f, 1};
    gm.idleCashHint = hint;

    // The settings: a gear at the right end of the bar.
    GameObject* gear = bar->CreateChild("Settings");
    gear->Place(474, 14, 52, 52);
    gear->AddComponent<Image>()->sprite = "icon_gear";
    gear->AddComponent<Button>()->AddListener(gear, [&canvas] {
        if (GameObject* popup = canvas.Find("SettingPopup"))
            if (auto* settings = popup->GetComponent<SettingPopup>())
                settings->Show(true);
    });
}
