// House adverts: our own full-screen advert for the game, shown over every scene. It counts down
// and can be closed early; the outcome goes back to the caller from the next frame's poll, so a
// result never arrives inside the call that asked for the advert.
#include <cmath>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprites.h"
#include "platform/ui.h"

namespace platform {

// The switch names each enumerator and has no default, so only a value cast in from outside the
// enum falls through to "unknown".
const char* AdResultName(AdResult result) {
    switch (result) {
    case AdResult::Finished:
        return "finished";
    case AdResult::Skipped:
        return "skipped";
    case AdResult::Failed:
        return "failed";
    }
    return "unknown";
}

namespace {

// The fixed positions in BuildOverlay are laid out for this size: the close button starts at 462
// and is 58 wide, so it ends at 520 and leaves a margin of 20. Changing the size means moving the
// children as well.
constexpr float kScreenW = 540, kScreenH = 960;

// The advert's picture: a little tower of kitchen floors under a chef's hat.
void DrawTowerArt(SpriteCanvas& c) {
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // The art is laid out in a unit square that is scaled by the shorter side and centred. On a
    // 200 by 100 canvas s is 100, x0 is 50 and y0 is 0, so the tower keeps its proportions.
    const float s = std::min(w, h);
    const float x0 = (w - s) / 2, y0 = (h - s) / 2;
    auto R = [&](float u0, float v0, float u1, float v1) {
        return Rect{x0 + u0 * s, y0 + v0 * s, (u1 - u0) * s, (v1 - v0) * s};
    };
    const Color edge = Rgb(0x3B2A22);
    // Floors, lightest on top.
    const Color floors[] = {Rgb(0xFFD27A), Rgb(0xF7B25C), Rgb(0xEE9447), Rgb(0xD97A3A)};
    for (int i = 0; i < 4; ++i) {
        // The floors start at 0.36, 0.51, 0.66 and 0.81 and are 0.14 high, which leaves a gap of
        // 0.01 between them. Each outline is painted first and 3 pixels larger on every side, so
        // the body covers all but a thin border.
        const float v = 0.36f + 0.15f * static_cast<float>(i);
        Rect body = R(0.22f, v, 0.78f, v + 0.14f);
        c.FillRoundedRect({body.x - 3, body.y - 3, body.w + 6, body.h + 6}, s * 0.03f + 3, edge);
        c.FillRoundedRect(body, s * 0.03f,
                          Paint::Vertical(body.y, floors[i], body.y + body.h, Rgb(0xB8632E)));
        // Two windows with warm light.
        for (float u : {0.30f, 0.56f}) {
            Rect win = R(u, v + 0.03f, u + 0.14f, v + 0.10f);
            c.FillRoundedRect(win, s * 0.012f, Rgb(0xFFF4C2));
        }
    }
    // The chef's hat on the roof.
    const Color hat = Rgb(0xFFFFFF);
    c.FillRoundedRect(R(0.36f, 0.27f, 0.64f, 0.36f), s * 0.02f, edge);
    c.FillRoundedRect(R(0.375f, 0.28f, 0.625f, 0.35f), s * 0.015f, hat);
    // All three dark circles come before the white ones. Drawn in pairs, the outline of a later
    // circle would cut across the white of its neighbour.
    for (auto [u, r] :
         std::vector<std::pair<float, float>>{{0.40f, 0.075f}, {0.50f, 0.09f}, {0.60f, 0.075f}}) {
        c.FillCircle({x0 + u * s, y0 + 0.22f * s}, r * s + 3, edge);
    }
    for (auto [u, r] :
         std::vector<std::pair<float, float>>{{0.40f, 0.075f}, {0.50f, 0.09f}, {0.60f, 0.075f}}) {
        c.FillCircle({x0 + u * s, y0 + 0.22f * s}, r * s, hat);
    }
}

// The flag is shared by the whole process, so a second service does not register the sprite again.
void RegisterArtOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterSprite("house_ad_tower", DrawTowerArt);
}

class HouseAdsService;

// Counts the advert on the screen down; the service decides what happens when it ends.
class HouseAdOverlay final : public Behaviour {
public:
    HouseAdsService* service = nullptr; // cleared when the service goes
    Text* countdown = nullptr;
    Image* bar = nullptr;
    double total = 5, left = 5;

    // Draws at once, so a reused overlay does not show the numbers left from the advert before it.
    void Restart(double seconds) {
        total = seconds;
        left = seconds;
        Show();
    }
    void Show() {
        // Rounding up makes 4.2 seconds left read "5", and "0" appears only when the time is up.
        // The last frame usually takes left below zero, which the max hides.
        if (countdown)
            countdown->SetText(std::to_string(static_cast<int>(std::ceil(std::max(0.0, left)))));
        // The bar grows as time passes: with 2 of 5 seconds left it is 0.6 full. A total of zero
        // counts as full, which avoids dividing by zero.
        if (bar)
            bar->fillAmount = total > 0 ? static_cast<float>(1.0 - std::max(0.0, left) / total) : 1.0f;
    }
    void Update(float) override;
};

// A callback waits in current while its advert is on the screen and in ready once its outcome is
// known. Show puts it in one or the other, End moves it from current to ready, and Deliver, run by
// the engine's poller, calls it. Keeping to this path is what gives each Show exactly one answer.
class HouseAdsService final : public HouseAds {
public:
    HouseAdsService(Engine& engine, HouseAdsOptions options) : eng(engine), opts(std::move(options)) {
        eng.AddPoller(this, [this] { Deliver(); });
    }

    // The poller captures this, so it is removed before anything else. The overlay loses its
    // pointer back, which makes its Update return early from then on. An advert still on the
    // screen is answered with Failed, and the final Deliver runs the waiting callbacks right here,
    // as no later poll will.
    ~HouseAdsService() override {
        eng.RemoveHooks(this);
        if (HouseAdOverlay* o = overlay.get())
            o->service = nullptr;
        // Every Show gets its answer, also when the service goes first.
        if (showing)
            ready.emplace_back(std::move(current), AdResult::Failed);
        showing = false;
        if (GameObject* o = root.get())
            eng.Destroy(o);
        Deliver();
    }

    void Initialize(const std::string& gameId) override {
        if (initialized)
            return;
        initialized = true;
        LogLine(LogLevel::Plain, "house adverts started for \"" + gameId + "\"");
    }
    bool IsInitialized() const override { return initialized; }
    bool IsSupported() const override { return true; }
    // failToShow is not looked at here, so an advert can be reported ready and its Show still
    // fail.
    bool IsReady(const std::string& /*placement*/) const override {
        // One kind of advert serves every placement.
        return initialized && opts.fill && !showing;
    }
    bool IsShowing() const override { return showing; }

    // The checks run in order and the first that applies becomes the logged reason. BuildOverlay
    // stands last, so no objects are created for a request that is refused anyway.
    void Show(const std::string& placement, AdCallback done) override {
        ++shows;
        const char* why = nullptr;
        if (!initialized)
            why = "the service has not been started";
        else if (showing)
            why = "another advert is on the screen";
        else if (!opts.fill)
            why = "no advert to show";
        else if (opts.failToShow || !BuildOverlay())
            why = "the advert cannot be put on the screen";
        if (why) {
            LogLine(LogLevel::Warning, "house advert for \"" + Name(placement) + "\" failed: " + why);
            // Queued, not called, so that a failure also reaches the caller after Show has
            // returned.
            ready.emplace_back(std::move(done), AdResult::Failed);
            return;
        }
        current = std::move(done);
        showing = true;
        GameObject* r = root.get();
        // Other objects may have joined the persistent root since the overlay was built, so it
        // moves to the end on every show.
        r->SetAsLastSibling();
        r->SetActive(true);
        overlay->Restart(opts.seconds);
    }

    void SetFill(bool fill) override { opts.fill = fill; }
    void SetFailToShow(bool fail) override { opts.failToShow = fail; }
    const HouseAdsOptions& Options() const override { return opts; }
    void Finish() override { End(AdResult::Finished); }
    void Skip() override { End(AdResult::Skipped); }
    int ShowCount() const override { return shows; }

    // The advert on the screen has ended.
    void End(AdResult result) {
        // The first ending wins. If the close button is pressed and the countdown runs out in the
        // same frame, the second call finds showing false and queues nothing.
        if (!showing)
            return;
        showing = false;
        if (GameObject* r = root.get())
            r->SetActive(false);
        ready.emplace_back(std::move(current), result);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        current = nullptr;
    }

private:
    // Serves the log message only; the placement has no say in which advert is shown.
    std::string Name(const std::string& placement) const {
        return placement.empty() ? opts.defaultPlacement : placement;
    }

    // Outcomes are handed over outside the call that caused them. A callback that shows another
    // advert gets its own outcome from a later poll.
    void Deliver() {
        // The count is fixed before the first callback runs. With two outcomes waiting, a Show
        // that fails inside the first callback adds a third, which stays queued for the next poll;
        // without the limit, a callback that keeps retrying would loop here forever.
        std::size_t count = ready.size();
        while (count-- > 0 && !ready.empty()) {
            // The entry is moved out and popped before the call, because the callback may add to
            // the queue.
            auto [done, result] = std::move(ready.front());
            ready.pop_front();
            if (done)
                done(result);
        }
    }

    // Runs in full on the first Show that gets this far; later ones reuse the objects for as long
    // as root still refers to them.
    bool BuildOverlay() {
        if (root)
            return true;
        RegisterArtOnce();
        GameObject* r = eng.CreateObject("HouseAd", &eng.PersistentRoot());
        r->pivot = {0, 0};
        r->Place(0, 0, kScreenW, kScreenH);
        r->SetActive(false);
        auto* bg = r->AddComponent<Image>();
        bg->color = {0.11f, 0.07f, 0.17f, 0.97f}; // also keeps taps from reaching the game below

        auto label = [](GameObject& parent, const char* name, Rect at, const char* text, int size,
                        Color color, bool bold) {
            GameObject* o = parent.CreateChild(name);
            o->Place(at.x, at.y, at.w, at.h);
            auto* t = o->AddComponent<Text>();
            t->text = text;
            t->fontSize = size;
            t->color = color;
            t->bold = bold;
            return t;
        };

        GameObject* tag = r->CreateChild("Tag");
        tag->Place(18, 20, 112, 44);
        auto* tagBg = tag->AddComponent<Image>();
        tagBg->sprite = "rounded_rect";
        tagBg->color = {1, 1, 1, 0.16f};
        tagBg->cornerRadius = 22;
        label(*tag, "Text", {0, 0, 112, 44}, "Advert", 22, {1, 1, 1, 0.9f}, true);

        GameObject* count = r->CreateChild("Countdown");
        count->Place(392, 18, 52, 52);
        auto* ring = count->AddComponent<Image>();
        ring->sprite = "circle";
        ring->color = {1, 1, 1, 0.18f};
        auto* number = count->AddComponent<Text>();
        number->fontSize = 28;
        number->bold = true;

        GameObject* close = r->CreateChild("Close");
        close->Place(462, 16, 58, 58);
        close->AddComponent<Image>()->sprite = "close_x";
        // End only deactivates the overlay, so the button still exists when its listener returns.
        close->AddComponent<Button>()->AddListener(this, [this] { End(AdResult::Skipped); });

        GameObject* card = r->CreateChild("Card");
        card->Place(50, 150, 440, 560);
        auto* cardBg = card->AddComponent<Image>();
        cardBg->sprite = "panel";
        label(*card, "Title", {0, 26, 440, 60}, "Kitchen Tower", 44, Rgb(0x4A3326), true);
        GameObject* art = card->CreateChild("Art");
        art->Place(70, 86, 300, 300);
        art->AddComponent<Image>()->sprite = "house_ad_tower";
        auto* coin = card->CreateChild("Coin");
        coin->Place(46, 300, 72, 72);
        coin->AddComponent<Image>()->sprite = "coin";
        auto* gem = card->CreateChild("Diamond");
        gem->Place(322, 292, 76, 76);
        gem->AddComponent<Image>()->sprite = "diamond";
        label(*card, "Tagline", {30, 396, 380, 96},
              "Stack kitchens, hire chefs\nand build the tallest restaurant in town!", 24, Rgb(0x5A4034),
              false);
        auto* stars = card->CreateChild("Stars");
        stars->Place(120, 494, 200, 40);
        // Five steps of 40 fill the parent's width of 200, and a star of 38 leaves a gap of 2.
        for (int i = 0; i < 5; ++i) {
            GameObject* star = stars->CreateChild("Star" + std::to_string(i));
            star->Place(static_cast<float>(i) * 40, 0, 38, 38);
            star->AddComponent<Image>()->sprite = "star";
        }

        label(*r, "Hint", {40, 748, 460, 40}, "Watch to the end to get your reward", 24, {1, 1, 1, 0.85f},
              false);
        GameObject* barBg = r->CreateChild("Bar");
        barBg->Place(60, 800, 420, 30);
        barBg->AddComponent<Image>()->sprite = "bar_bg";
        GameObject* fill = barBg->CreateChild("Fill");
        // Inset by 4 on each side of the 420 by 30 bar, hence 412 by 22.
        fill->Place(4, 4, 412, 22);
        auto* fillImg = fill->AddComponent<Image>();
        fillImg->sprite = "bar_fill";
        fillImg->color = Rgb(0x5EE07A);
        fillImg->fill = FillMethod::Horizontal;
        fillImg->fillAmount = 0;

        // The overlay drives the number and the bar through these pointers, and reports the end of
        // the countdown through service.
        auto* o = r->AddComponent<HouseAdOverlay>();
        o->service = this;
        o->countdown = number;
        o->bar = fillImg;
        root = r;
        overlay = o;
        return true;
    }

    Engine& eng;
    HouseAdsOptions opts;
    bool initialized = false;
    bool showing = false;
    int shows = 0;
    AdCallback current;
    std::deque<std::pair<AdCallback, AdResult>> ready;
    // The objects live in the engine's scene and the service does not own them, so the references
    // are checked before use in the destructor and in End.
    ObjectRef root;
    Ref<HouseAdOverlay> overlay;
};

void HouseAdOverlay::Update(float) {
    if (!service)
        return;
    // Unscaled: a slowed or paused game does not stretch the advert.
    left -= engine().clock().UnscaledDeltaTime();
    Show();
    if (left <= 0)
        service->End(AdResult::Finished);
}

} // namespace

std::unique_ptr<HouseAds> MakeHouseAds(Engine& engine, HouseAdsOptions options) {
    // The negated comparison also rejects NaN. Negative and infinite values become 5 seconds too,
    // while 0 is kept and finishes the advert on its first Update.
    if (!(options.seconds >= 0) || !std::isfinite(options.seconds))
        options.seconds = 5.0;
    return std::make_unique<HouseAdsService>(engine, std::move(options));
}

} // namespace platform
