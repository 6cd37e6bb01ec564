#include "shell/notification.h"

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/popup.h"
#include "shell/save_notice.h"
#include "shell/shell_ui.h"
#include "shell/sound_manager.h"

void Notification::Awake() {
    if (instance && instance != this) {
        engine().Destroy(&gameObject());
        return;
    }
    instance = this;
}

void Notification::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void Notification::Warning(const std::string& text) {
    if (!warningPopup || !warning)
        return;
    // Hidden and shown again, so the box's appearance starts over.
    warningPopup->SetActive(false);
    warning->SetText(text);
    warningPopup->SetActive(true);
}

void Notification::CloseWarning() {
    if (warningPopup)
        warningPopup->SetActive(false);
}

void Notification::Banner(const std::string& text) {
    if (!bannerPopup || !banner)
        return;
    banner->SetText(text);
    bannerPopup->SetActive(!text.empty());
}

void Notification::Confirm(std::function<void()> action, const std::string& text) {
    done = std::move(action);
    if (confirm)
        confirm->SetText(text);
    Popup::Open(confirmPopup);
}

void Notification::Apply() {
    // A copy runs, so the action may ask a new question without pulling itself out from under it.
    if (std::function<void()> action = done)
        action();
    Cancel();
}

void Notification::Cancel() {
    done = nullptr;
    if (confirmPopup)
        confirmPopup->SetActive(false);
}

namespace {

// Grows in, stays, fades out, then hides the box.
void AddWarningAnimator(platform::GameObject& box) {
    using platform::Ease;
    auto* animator = box.AddComponent<platform::Animator>();
    platform::AnimationClip show;
    show.name = "Show";
    show.length = kWarningSeconds;
    show.scale = {{0.0f, {0.7f, 0.7f, 1}, Ease::OutBack}, {0.22f, {1, 1, 1}}};
    show.alpha = {{0.0f, 0.0f, Ease::OutQuad},
                  {0.12f, 1.0f},
                  {kWarningSeconds - 0.4f, 1.0f, Ease::InQuad},
                  {kWarningSeconds, 0.0f}};
    show.onEnd = [](platform::GameObject& self) { self.SetActive(false); };
    animator->AddState(std::move(show));
    animator->defaultState = "Show";
}

} // namespace

platform::GameObject* BuildNotificationUI(platform::GameObject& canvas) {
    using namespace ShellUi;
    const platform::Vec2 s = SizeOf(canvas);
    platform::GameObject* root = Fill(canvas, "Notification");
    Popup::KeepOnTop(root); // a message is always read above the screen that raised it

    // The warning: a dark rounded box high on the screen that does not dim the game.
    const float ww = 470, wh = 118;
    platform::GameObject* box = Node(*root, "Warning", (s.x - ww) / 2, s.y * 0.34f, ww, wh);
    platform::Image* face = AddImage(*box, "rounded_rect", {0.16f, 0.12f, 0.17f, 0.94f});
    face->cornerRadius = 22;
    platform::Text* warningText =
        Label(*box, "Text", {26, 8, ww - 26 - 70, wh - 16}, "", {27, {1, 1, 1, 1}, true, false});
    platform::Button* closeWarning = IconButton(*box, "Close", {ww - 62, (wh - 46) / 2, 46, 46}, "close_x");
    AddWarningAnimator(*box);
    box->SetActive(false);

    // The confirmation: a panel over a dimmed backdrop.
    platform::GameObject* confirmRoot = Backdrop(*root, "Confirm");
    const float pw = 470, ph = 340;
    platform::GameObject* panel = Panel(*confirmRoot, "Panel", pw, ph, "Confirm");
    platform::Text* question = Label(*panel, "Text", {34, 58, pw - 68, 150}, "", {30, kInk, true, false});
    platform::Button* yes = TextButton(*panel, "Yes", {36, ph - 116, 186, 84}, "button_green", "Yes", 32);
    platform::Button* no =
        TextButton(*panel, "No", {pw - 36 - 186, ph - 116, 186, 84}, "button_grey", "No", 32);
    platform::AddPopupAnimator(*panel, confirmRoot);
    confirmRoot->SetActive(false);

    // The banner: a red strip low on the screen, above the bottom buttons, that keeps the top bar
    // in sight and does not take taps from the game.
    const float bw = s.x - 20, bh = 92;
    platform::GameObject* strip = Node(*root, "Banner", 10, s.y - bh - 108, bw, bh);
    platform::Image* stripFace = AddImage(*strip, "rounded_rect", {0.70f, 0.10f, 0.12f, 0.95f});
    stripFace->cornerRadius = 16;
    stripFace->raycastTarget = false;
    platform::Text* bannerText =
        Label(*strip, "Text", {16, 6, bw - 32, bh - 12}, "", {22, {1, 1, 1, 1}, true, false});
    strip->SetActive(false);

    auto* n = root->AddComponent<Notification>();
    if (root->IsDestroyed())
        return root; // there is one already; this copy has removed itself
    n->warningPopup = box;
    n->warning = warningText;
    n->confirmPopup = confirmRoot;
    n->confirm = question;
    n->bannerPopup = strip;
    n->banner = bannerText;
    root->AddComponent<SaveNotice>();
    platform::Ref<Notification> self(n);
    closeWarning->AddListener(n, [self] {
        if (Notification* x = self.get())
            x->CloseWarning();
    });
    yes->AddListener(n, [self] {
        if (Notification* x = self.get())
            x->Apply();
    });
    no->AddListener(n, [self] {
        if (Notification* x = self.get())
            x->Cancel();
    });
    return root;
}
