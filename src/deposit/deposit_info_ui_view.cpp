// The deposit screen's scene: a panel with the pack (diamonds and price), the two payment
// channels under it, the close cross and the contact-us line.
#include "deposit/deposit_info_ui.h"

#include "platform/animator.h"
#include "platform/ui.h"
#include "shell/shell_ui.h"

platform::GameObject* BuildDepositInfoUI(platform::GameObject& canvas) {
    using namespace ShellUi;
    const platform::Vec2 size = SizeOf(canvas);
    platform::GameObject* root = Backdrop(canvas, "DepositInfoUI");
    const float pw = 480, ph = 600, dy = 0;
    platform::GameObject* panel = Panel(*root, "No_Main", pw, ph, "Buy Diamonds", dy);
    const float top = (size.y - ph) / 2 + dy; // the panel's top on the screen

    platform::GameObject* info = Node(*panel, "Info", 30, 60, pw - 60, 200);
    platform::GameObject* diamonds = Node(*info, "Diamonds", 0, 0, pw - 60, 96);
    AddImage(*Node(*diamonds, "Icon", 60, 8, 80, 80), "diamond");
    Label(*diamonds, "Value", {150, 0, pw - 240, 96}, "0",
          {54, {0.16f, 0.55f, 0.85f, 1}, true, false, platform::TextAlign::Left});
    platform::GameObject* amount = Node(*info, "Amount", 0, 110, pw - 60, 80);
    Label(*amount, "Label", {0, 0, 160, 80}, "Price", {30, kInk, false, false, platform::TextAlign::Left});
    platform::Text* value = Label(*amount, "Value", {160, 0, pw - 220, 80}, "$0",
                                  {46, kInk, true, false, platform::TextAlign::Right});

    platform::Button* close = IconButton(*panel, "OnClose", {pw - 58, 50, 46, 46}, "close_x");
    platform::GameObject* contact = Node(*panel, "Contact", 30, ph - 80, pw - 60, 60);
    Label(*contact, "Text", {0, 0, pw - 230, 60}, "Trouble paying?",
          {22, kInk, false, false, platform::TextAlign::Left});
    platform::Button* contactBtn =
        TextButton(*contact, "Button", {pw - 230, 6, 170, 48}, "button_grey", "Contact us", 22);

    // The channels sit over the panel's lower half (their own node, so their paths stay short).
    const float cx = (size.x - pw) / 2 + 40, cw = pw - 80;
    platform::GameObject* channels = Node(*root, "Channels", cx, top + 290, cw, 210);
    platform::Button* paypal =
        TextButton(*channels, "OnPaypal", {0, 0, cw, 90}, "button_green", "Pay with PayPal", 32);
    platform::Button* card = TextButton(*channels, "OnCredit", {0, 112, cw, 90}, "button", "Pay by card", 32);
    platform::AddPopupAnimator(*panel, root);

    auto* screen = root->AddComponent<DepositInfoUI>();
    screen->text_amount = value;
    screen->OnPaypal = paypal;
    screen->OnCredit = card;
    screen->closeBtn = close;
    screen->contactUsBtn = contactBtn;
    screen->Setup();
    return root;
}
