#include "economy/view_kit.h"

#include "economy/sparkle.h"
#include "economy/tutorial.h"
#include "managers/manager_controller.h"
#include "platform/animator.h"
#include "platform/figure.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"

using namespace platform;

// With the pivot in the corner, x and y mean the box's top-left corner and not its middle.
GameObject* ViewKit::Box(GameObject& parent, const char* name, float x, float y, float w, float h) {
    GameObject* o = parent.CreateChild(name);
    o->pivot = {0, 0};
    o->Place(x, y, w, h);
    return o;
}

Image* ViewKit::Picture(GameObject& parent, const char* name, const char* sprite, float x, float y, float w,
                        float h) {
    auto* image = Box(parent, name, x, y, w, h)->AddComponent<Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    return image;
}

// The text is left empty for the caller. Wrapping is off, so a long value stays on one line;
// callers that need several lines turn it on again.
Text* ViewKit::Label(GameObject& parent, const char* name, float x, float y, float w, float h, int fontSize,
                     Color color) {
    auto* t = Box(parent, name, x, y, w, h)->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->bold = true;
    t->outline = true;
    t->wrap = false;
    return t;
}

Text* ViewKit::PlateLabel(GameObject& parent, const char* name, float x, float y, float w, float h,
                          int fontSize) {
    GameObject* plate = Box(parent, name, x, y, w, h);
    auto* bg = plate->AddComponent<Image>();
    bg->color = {0.12f, 0.09f, 0.08f, 0.62f};
    // Half the height as radius makes the ends full half circles, for example 12 on a plate 24
    // high.
    bg->cornerRadius = h * 0.5f;
    bg->raycastTarget = false;
    // The caller gets the label, so hiding the whole plate means going to the label's parent.
    return Label(*plate, "Value", 0, 0, w, h, fontSize, Rgb(0xFFF3B0));
}

Button* ViewKit::TapArea(GameObject& parent, const char* name, float x, float y, float w, float h,
                         std::function<void()> onClick) {
    GameObject* o = Box(parent, name, x, y, w, h);
    auto* image = o->AddComponent<Image>();
    image->color = {1, 1, 1, 0}; // catches taps, draws nothing
    auto* button = o->AddComponent<Button>();
    button->AddListener(o, std::move(onClick));
    return button;
}

GameObject* ViewKit::Point(GameObject& parent, const char* name, float x, float y) {
    GameObject* o = parent.CreateChild(name);
    o->pivot = {0, 0};
    o->Place(x, y, 0, 0);
    return o;
}

ViewKit::LevelButton ViewKit::MakeLevelButton(GameObject& parent, float x, float y, float w, float h,
                                              std::function<void()> onClick) {
    LevelButton b;
    GameObject* o = Box(parent, "LevelButton", x, y, w, h);
    o->AddComponent<Image>()->sprite = "button";
    b.button = o->AddComponent<Button>();
    b.button->AddListener(o, std::move(onClick));
    b.label = Label(*o, "Value", 0, 0, w, h - 6, 17);
    b.label->wrap = true;
    // The level-up marker sits on the button's corner and hops.
    GameObject* arrow = Box(*o, "LevelUp", -12, -14, 30, 30);
    auto* pic = arrow->AddComponent<Image>();
    pic->sprite = "kt_level_arrow";
    pic->raycastTarget = false;
    auto* animator = arrow->AddComponent<Animator>();
    AnimationClip hop;
    hop.name = "Hop";
    hop.length = 0.9f;
    hop.loop = true;
    hop.offset = {
        {0, {0, 0, 0}, Ease::OutQuad}, {0.45f, {0, -6, 0}, Ease::InQuad}, {0.9f, {0, 0, 0}, Ease::Linear}};
    animator->AddState(std::move(hop));
    animator->defaultState = "Hop";
    animator->MakeDecorative();
    arrow->SetActive(false);
    b.arrow = arrow;
    // The burst a level-up shows on the button.
    Sparkle::Make(*o, "LevelFX", w / 2, h / 2);
    return b;
}

Button* ViewKit::MakeManagerSeat(GameObject& parent, float x, float y, ManagerController& slot,
                                 std::function<void()> onClick, const std::string& station) {
    GameObject* seat = Box(parent, "Manager", x, y, 80, 96);
    auto* plate = seat->AddComponent<Image>();
    plate->color = {1, 1, 1, 0.35f};
    plate->cornerRadius = 14;
    auto* button = seat->AddComponent<Button>();
    button->AddListener(seat, std::move(onClick));
    GameObject* empty = Box(*seat, "Empty", 0, 0, 80, 96);
    Picture(*empty, "Seat", "kt_slot_empty", 8, 4, 64, 64);
    Label(*empty, "Caption", 0, 70, 80, 22, 13, Rgb(0xFFFFFF))->text = station;
    GameObject* manned = Box(*seat, "Figure", 0, 0, 80, 96);
    // The glow behind the figure while its skill runs.
    GameObject* glow = Box(*manned, "BoostEffect", -8, -4, 96, 96);
    auto* glowPic = glow->AddComponent<Image>();
    glowPic->sprite = "circle";
    glowPic->color = Rgb(0xFFE14D, 0.55f);
    glowPic->raycastTarget = false;
    auto* pulse = glow->AddComponent<Animator>();
    AnimationClip beat;
    beat.name = "Pulse";
    beat.length = 0.8f;
    beat.loop = true;
    beat.scale = {{0, {0.9f, 0.9f, 1}, Ease::InOutQuad},
                  {0.4f, {1.08f, 1.08f, 1}, Ease::InOutQuad},
                  {0.8f, {0.9f, 0.9f, 1}, Ease::Linear}};
    pulse->AddState(std::move(beat));
    pulse->defaultState = "Pulse";
    pulse->MakeDecorative();
    glow->SetActive(false);
    Figure* figure = MakeFigure(*manned, "Body", "manager", 40, 94, 60, 88);
    // The skill's picture in the corner, the time left of its phase along the bottom.
    Image* skill = Picture(*manned, "Skill", "", 52, -6, 32, 32);
    Text* time = Label(*manned, "Time", -10, 76, 100, 22, 15, Rgb(0xFFF3B0));
    // The station's name stays under the figure once the seat is taken.
    Label(*manned, "Caption", 0, 94, 80, 18, 13, Rgb(0xFFFFFF))->text = station;
    manned->SetActive(false);
    // Ready: a hopping button over the corner starts the skill.
    GameObject* activate = Box(*seat, "Activate", 44, -16, 44, 44);
    auto* face = activate->AddComponent<Image>();
    face->sprite = "circle";
    face->color = Rgb(0x3DBE4A);
    auto* go = activate->AddComponent<Button>();
    go->AddListener(activate, [&slot] { slot.ManagerActivate(); });
    Picture(*activate, "Icon", "icon_bolt", 8, 6, 28, 32);
    auto* hop = activate->AddComponent<Animator>();
    AnimationClip bounce;
    bounce.name = "Hop";
    bounce.length = 0.9f;
    bounce.loop = true;
    bounce.offset = {
        {0, {0, 0, 0}, Ease::OutQuad}, {0.45f, {0, -5, 0}, Ease::InQuad}, {0.9f, {0, 0, 0}, Ease::Linear}};
    hop->AddState(std::move(bounce));
    hop->defaultState = "Hop";
    hop->MakeDecorative();
    activate->SetActive(false);
    slot.emptyManager = empty;
    slot.targetManager = manned;
    slot.skeletonGraphic = figure;
    slot.skillSprite = skill;
    slot.timeText = time;
    slot.activeButton = activate;
    slot.boostEffect = glow;
    // After the tutorial, once: the hand that shows a ready skill's button.
    slot.skillHand = Tutorial::MakeMarker(*seat, "SkillHand", {66, 30}, 0);
    return button;
}

Figure* ViewKit::MakeFigure(GameObject& parent, const char* name, const char* model, float x, float y,
                            float w, float h) {
    GameObject* o = parent.CreateChild(name);
    o->pivot = {0.5f, 1.0f};
    // Turns the feet position into the top-left corner that Place is given, as in Box; the pivot
    // at the feet keeps them in place when the figure is scaled.
    o->Place(x - w * 0.5f, y - h, w, h);
    auto* figure = o->AddComponent<Figure>();
    figure->SetModel(model);
    return figure;
}
