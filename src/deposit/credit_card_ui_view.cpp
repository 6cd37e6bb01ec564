// The card form's layout on the 540x960 canvas.
#include "deposit/credit_card_ui.h"
#include "platform/animator.h"
#include "platform/ui.h"
#include "shell/shell_ui.h"

namespace {

// Short enough that, moved down for its title to clear the top bar's cash, it still fits.
constexpr float kPanelW = 500, kPanelH = 848;
// The view width is the panel's 500 less 20 on each side; kRow is the distance from one input to
// the next.
constexpr float kViewW = 460, kRow = 108;
constexpr platform::Color kWrong{0.86f, 0.18f, 0.16f, 1};
constexpr platform::Color kRight{0.16f, 0.62f, 0.24f, 1};

// The name becomes the scene object's name, and CreditCardUI finds the field by it, so renaming
// one means changing its path there too.
struct FieldLook {
    const char* name;
    const char* placeholder;
};

// Listed from top to bottom. The CVC entry must stay at index 2, where BuildCreditCardUI attaches
// the help.
constexpr FieldLook kFields[6] = {{"InputField_Number", "4111 1111 1111 1111"},
                                  {"InputField_Date", "MM/YYYY"},
                                  {"InputField_CVC", "123"},
                                  {"InputField_First", "First name"},
                                  {"InputField_Last", "Last name"},
                                  {"InputField_Email", "you@example.com"}};

// Here y is the top of the input box. The title sits 34 above it and the notice 52 below its top,
// just past the 50-high box.
platform::GameObject* BuildField(platform::GameObject& content, const FieldLook& look, float y) {
    using namespace ShellUi;
    platform::GameObject* element = Node(content, look.name, 0, y, kViewW, 50);
    auto* input = element->AddComponent<platform::InputField>();
    input->placeholder = look.placeholder;
    input->fontSize = 26;
    Label(*element, "Title", {2, -34, 300, 30}, "", {22, kInk, true, false, platform::TextAlign::Left});
    platform::GameObject* notice = Node(*element, "Notice", 0, 52, kViewW, 26);
    // Both marks occupy the same 24-wide spot, and the message starts at 28 to clear them.
    Label(*notice, "W", {2, 0, 24, 26}, "\u2718", {20, kWrong, true, false, platform::TextAlign::Left});
    Label(*notice, "R", {2, 0, 24, 26}, "\u2714", {20, kRight, true, false, platform::TextAlign::Left});
    Label(*notice, "Text", {28, 0, kViewW - 28, 26}, "",
          {18, kWrong, false, false, platform::TextAlign::Left});
    return element;
}

// Needs an element made by BuildField, because the Title child is used without a null check.
void BuildCvcHelp(platform::GameObject& cvc) {
    using namespace ShellUi;
    platform::GameObject* title = cvc.Find("Title");
    platform::Button* help = TextButton(*title, "HelpBtn", {62, 0, 30, 30}, "circle", "?", 20);
    help->gameObject().GetComponent<platform::Image>()->color = kRibbon;
    // Above the field, over the expiry row, so the rows below never cover it.
    platform::GameObject* bubble = Node(cvc, "FloatCVC", 120, -112, 330, 96);
    bubble->pivot = {0.5f, 1.0f};
    // Placed again with the same rectangle now that the pivot has changed.
    bubble->Place(120, -112, 330, 96);
    AddImage(*bubble, "rounded_rect", {0.18f, 0.16f, 0.22f, 0.95f})->cornerRadius = 12;
    Label(*bubble, "Text", {14, 8, 302, 80},
          "The 3 or 4 digits printed on the back of your card, right of the signature.",
          {19, {1, 1, 1, 1}, false, false, platform::TextAlign::Left});
}

} // namespace

platform::GameObject* BuildCreditCardUI(platform::GameObject& canvas) {
    using namespace ShellUi;
    platform::GameObject* root = Fill(canvas, "CreditCardUI");
    AddImage(*root, "", {0.05f, 0.04f, 0.08f, 0.6f}); // keeps taps off the screens below

    // Behind the panel: a tap anywhere outside it closes the CVC help.
    platform::GameObject* catcher = Fill(*root, "ClickCVC");
    AddImage(*catcher, "", {0, 0, 0, 0});
    catcher->AddComponent<platform::Button>();

    platform::GameObject* panel = Panel(*root, "No_Main", kPanelW, kPanelH, "Pay by Card", 10);
    IconButton(*panel, "_OnClose_", {kPanelW - 66, 6, 58, 58}, "close_x");

    // The height is 6 * 108 + 20 = 668, so the view ends at 738, 10 above the confirm button at
    // 748. The content has the same height, so all six rows fit without scrolling.
    platform::GameObject* view = Node(*panel, "ScrollView", 20, 70, kViewW, 6 * kRow + 20);
    auto* scroll = view->AddComponent<platform::ScrollRect>();
    platform::GameObject* content = Node(*view, "Content", 0, 0, kViewW, 6 * kRow + 20);
    scroll->content = content;
    platform::GameObject* cvc = nullptr;
    for (int i = 0; i < 6; ++i) {
        // Inputs start at 40, 148, 256 and so on to 580; the first 40 leaves room for the title
        // above the box.
        platform::GameObject* f = BuildField(*content, kFields[i], 40 + kRow * static_cast<float>(i));
        if (i == 2)
            cvc = f;
    }
    BuildCvcHelp(*cvc);

    // Centred at x = (500 - 300) / 2 = 100, with its lower edge 20 above the panel's bottom.
    platform::Button* confirm = TextButton(*panel, "OnConfirm", {(kPanelW - 300) / 2, kPanelH - 100, 300, 80},
                                           "button_green", "Confirm", 34);
    // Used while CreditCardUI::Update keeps the button disabled.
    confirm->disabledSprite = "button_grey";
    platform::AddPopupAnimator(*panel, root);

    // Added last, because its _Awake looks up the fields and buttons built above by their paths.
    root->AddComponent<CreditCardUI>();
    return root;
}
