/*
 * Shows a timed progress screen while the game scene loads behind it. BuildLoadingScreen lays out
 * the pictures and hands the label and bar to a Loading component. Its Start begins the load with
 * activation held back, and the Count coroutine moves the percentage by elapsed time, not by load
 * progress, then lets the scene in.
 */
#include "shell/loading.h"

#include <string>

#include "foundation/round_half_even.h"
#include "platform/ui.h"
#include "shell/image_spiner.h"
#include "shell/shell_ui.h"

void Loading::Start() {
    asyncOperation = engine().LoadSceneAsync("Game");
    // Set before Count starts, since Count ends by lifting this hold; without it the scene could
    // replace this screen before the time is up.
    asyncOperation->allowSceneActivation = false;
    StartCoroutine(Count());
}

platform::Task Loading::Count() {
    // Frame times do not add up exactly (180 sixtieths come to a hair under 3), and without some
    // slack the screen would show "100%" for one extra frame; a microsecond is far below a frame.
    constexpr double kSlack = 1e-6;
    double timer = 0;
    const double total = loadingTime;
    // A loadingTime of zero or less skips the loop, so the division by total never meets zero and
    // the scene is released at once.
    while (timer < total - kSlack) {
        const double part = timer / total;
        // At 3 seconds and 60 frames a second, the last pass has part = 179/180, shown as 99%.
        if (progressText)
            progressText->SetText(std::to_string(static_cast<long long>(RoundHalfEven(part * 100))) + "%");
        if (progressFill)
            progressFill->fillAmount = static_cast<float>(part);
        timer += engine().clock().DeltaTime();
        co_await platform::NextFrame{};
    }
    asyncOperation->allowSceneActivation = true;
}

platform::GameObject* BuildLoadingScreen(platform::GameObject& canvas, float loadingTime) {
    using namespace ShellUi;
    const platform::Vec2 s = SizeOf(canvas);
    platform::GameObject* root = Fill(canvas, "Loading");
    AddImage(*root, "loading_bg");

    platform::GameObject* logo = Node(*root, "Logo", (s.x - 300) / 2, s.y * 0.17f, 300, 300);
    AddImage(*logo, "logo_tower");
    Label(*root, "Title", {20, s.y * 0.17f + 310, s.x - 40, 90}, "Kitchen Tower",
          {60, {1, 1, 1, 1}, true, true});

    const float bw = 400, bh = 40, by = s.y * 0.68f;
    platform::GameObject* bar = Node(*root, "Bar", (s.x - bw) / 2, by, bw, bh);
    AddImage(*bar, "bar_bg");
    platform::GameObject* fill = Node(*bar, "Fill", 5, 5, bw - 10, bh - 10);
    platform::Image* fillImage = AddImage(*fill, "bar_fill", {0.36f, 0.78f, 0.25f, 1});
    fillImage->fill = platform::FillMethod::Horizontal;
    fillImage->fillAmount = 0;
    platform::Text* percent =
        Label(*root, "Percent", {(s.x - bw) / 2, by + bh + 8, bw, 52}, "0%", {36, {1, 1, 1, 1}, true, true});

    platform::GameObject* spinner = Node(*root, "Spinner", (s.x - 56) / 2, by + bh + 78, 56, 56);
    AddImage(*spinner, "spinner", {1, 1, 1, 0.9f});
    spinner->AddComponent<ImageSpiner>();
    Label(*root, "Hint", {20, s.y - 110, s.x - 40, 50}, "Warming up the kitchen...",
          {26, {1, 1, 1, 0.92f}, false, true});

    auto* loading = root->AddComponent<Loading>();
    loading->loadingTime = loadingTime;
    loading->progressText = percent;
    loading->progressFill = fillImage;
    return root;
}
