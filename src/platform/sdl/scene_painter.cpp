#include "platform/sdl/scene_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/figure.h"
#include "platform/web_page.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamps before scaling, so 1.2 gives 255 and -0.1 gives 0; 0.5 becomes 127.5 and rounds up to
// 128.
std::uint8_t To8(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
}

// Whole pixels, so that neighbouring rectangles meet without gaps or overlaps.
SDL_Rect ToPixels(Rect r) {
    // Both edges are rounded and the size is their difference. With x 0.4 and w 10.3 the right
    // edge 10.7 becomes 11, which is also where a neighbour starting at 10.7 begins. Rounding the
    // width by itself would give 10 and leave a one pixel gap.
    int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet give a zero size, not a negative one: spans 0 to 10 and 20 to 30
// give x 20 and w 0. Callers turn the result into pixels and stop when that is empty.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The nearest quarter, sign dropped and at least 0.25: 1.1 gives 1.0, and 0.05 would round to 0
// but gives 0.25, so a texture size worked out from it does not collapse.
float QuarterStep(float scale) {
    return std::max(0.25f, std::round(std::fabs(scale) * 4) / 4);
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The weights add up to 1, so white stays white and pure green becomes a grey of 0.59. Alpha is
// kept.
Color Greyed(Color c) {
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {l, l, l, c.a};
}

// Compares the floats exactly. A tiny difference costs no more than one extra SetClip.
bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (!a || !b)
        return !a && !b;
    return a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h;
}

// True when just a part of the picture is to be shown. It also guarantees that image is not null,
// which the fill code in DrawPicture and DrawSolid relies on.
bool Filled(const Image* image) {
    return image && image->fill != FillMethod::None && image->fillAmount < 1.0f;
}

// Far enough outside the scroll view that nothing of it (or below it) can show. An object
// without a size says nothing about where its children are, so it is never skipped.
bool OutOfView(const Rect& r, const Rect& view) {
    if (r.w <= 0 || r.h <= 0)
        return false;
    const float m = ScenePainter::kCullMargin;
    // With a view from 0 to 400 and a margin of 200, an object starting at x 600 is still kept and
    // one at 601 is skipped.
    return r.x + r.w < view.x - m || r.x > view.x + view.w + m || r.y + r.h < view.y - m ||
           r.y > view.y + view.h + m;
}

// True when a is drawn after b (both in the tree): the first ancestors in which their ways
// down part decide, the later sibling over the earlier; the persistent root after the scene's.
bool DrawnAfter(const Engine& engine, const GameObject& a, const GameObject& b) {
    std::vector<const GameObject*> pa, pb;
    for (const GameObject* o = &a; o; o = o->Parent())
        pa.push_back(o);
    for (const GameObject* o = &b; o; o = o->Parent())
        pb.push_back(o);
    auto ia = pa.rbegin(), ib = pb.rbegin();
    if (*ia != *ib) // different roots: the scene's comes first
        return *ia == &engine.PersistentRoot();
    while (ia + 1 != pa.rend() && ib + 1 != pb.rend() && *(ia + 1) == *(ib + 1))
        ++ia, ++ib;
    if (ia + 1 == pa.rend() || ib + 1 == pb.rend())
        return ib + 1 == pb.rend() && ia + 1 != pa.rend(); // a lies inside b: drawn after it
    return (*(ia + 1))->GetSiblingIndex() > (*(ib + 1))->GetSiblingIndex();
}

// A hash of the bytes of what the painter reads, eight at a time (a look digests every object on
// screen each turn, so a byte at a time showed in an idle window's CPU).
struct Digest {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void Word(std::uint64_t w) {
        // Each word is mixed into the running value, so order counts. The multiplication carries
        // low bits upwards and the shift below brings high bits back down.
        h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 31;
    }
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; b += 8, n -= 8) {
            std::uint64_t w;
            // Copied instead of read through a cast pointer, since b need not be aligned for a
            // 64-bit read.
            std::memcpy(&w, b, 8);
            Word(w);
        }
        if (n > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, b, n);
            // The last 1 to 7 bytes are padded with zeros, so their number is mixed in as well.
            // Otherwise a tail of 5 and a tail of 5, 0 would hash alike.
            Word(w ^ (static_cast<std::uint64_t>(n) << 56));
        }
    }
    template <class T> void Add(const T& v) {
        // Hashes the raw bytes of the value, so a pointer counts by its address and not by what it
        // points to.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    void Add(std::string_view s) {
        // The length goes first, so "ab" followed by "c" differs from "a" followed by "bc", as
        // with a field's text and placeholder.
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    // Needed because a std::string would otherwise match the template better than string_view and
    // fail its assertion.
    void Add(const std::string& s) { Add(std::string_view(s)); }
    void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    void Add(Rect r) { Add(r.x), Add(r.y), Add(r.w), Add(r.h); }
};

} // namespace

ScenePainter::Placement ScenePainter::Placement::Of(const GameObject& o) {
    return {o.WorldPosition(), o.WorldScale()};
}

// The local offset is stretched by this placement's scale: a parent at x 100 with scale 2 puts a
// child with local x 10 at 120. Rotation plays no part in where children go.
ScenePainter::Placement ScenePainter::Placement::Child(const GameObject& c) const {
    const Vec3 l = c.localPosition;
    return {{position.x + l.x * scale.x, position.y + l.y * scale.y, position.z + l.z * scale.z},
            c.WorldScale()};
}

// position is where the pivot lies, so the corner is found by stepping back from it: pivot 0.5,
// width 100 and x 300 give a left edge of 250. A negative scale gives a negative size, which
// OutOfView does not skip.
Rect ScenePainter::Placement::RectOf(const GameObject& o) const {
    const float w = o.size.x * scale.x, h = o.size.y * scale.y;
    return {position.x - o.pivot.x * w, position.y - o.pivot.y * h, w, h};
}

ScenePainter::ScenePainter(SDL_Renderer* r, const SpriteRegistry& registry, int width, int height,
                           int density)
    : renderer(r), target(r, width, height, density), sprites(r, registry, target.Density()), text(r, target),
      pages(r) {}

bool ScenePainter::Init(std::string* error) {
    return text.Init(error);
}

void ScenePainter::Paint(const Engine& engine, Color clearColor) {
    PaintPass(engine, clearColor, nullptr, Part::All);
    sprites.EndFrame();
    text.EndFrame();
    pages.EndFrame();
    // The frame no longer holds what the looks saw: the next look starts afresh.
    lookedOnce = false;
}

void ScenePainter::PaintRegion(const Engine& engine, Color clearColor, const DirtyRegion& region) {
    if (cover && underStale)
        PaintUnder(engine, clearColor);
    for (const SDL_Rect& r : region.Rects())
        PaintPass(engine, clearColor, &r, cover ? Part::Above : Part::All);
    target.SetRegion(nullptr);
    sprites.EndFrame();
    text.EndFrame();
    pages.EndFrame();
}

void ScenePainter::Rest() {
    sprites.EndFrame();
    text.EndFrame();
    pages.EndFrame();
}

void ScenePainter::PaintUnder(const Engine& engine, Color clearColor) {
    const SDL_Rect frame = target.ToFrame(target.Frame());
    if (!under) {
        under.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_TARGET, frame.w,
                                      frame.h));
        if (under)
            SDL_SetTextureBlendMode(under.get(), SDL_BLENDMODE_NONE);
    }
    if (!under || SDL_SetRenderTarget(renderer, under.get()) != 0) {
        cover = nullptr; // no still picture: everything is drawn as usual
        return;
    }
    PaintPass(engine, clearColor, nullptr, Part::Under);
    SDL_SetRenderTarget(renderer, nullptr);
    target.SetRegion(nullptr);
    underStale = false;
}

void ScenePainter::PaintPass(const Engine& engine, Color clearColor, const SDL_Rect* region, Part which) {
    now = engine.clock().RealtimeSinceStartup();
    textScale = engine.textScale;
    part = which;
    beforeCover = which != Part::All;
    paintRegion = region;
    paintCursor = 0;
    target.SetRegion(region);
    currentClip.reset();
    if (which == Part::Above) {
        // What lies under the cover, as it was when the cover opened.
        const SDL_Rect all = target.Frame();
        const SDL_Rect from = target.ToFrame(region ? *region : all); // the still picture's pixels
        target.Copy(under.get(), &from, region ? *region : all);
    } else {
        SDL_Color c = ToSdl(clearColor);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        if (region)
            target.Fill(*region);
        else
            SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    for (GameObject* root : {&engine.SceneRoot(), &engine.PersistentRoot()})
        for (std::size_t i = 0; i < root->ChildCount(); ++i)
            Visit(root->Child(i), std::nullopt);
    SetClip(std::nullopt);
    paintRegion = nullptr;
    part = Part::All;
    beforeCover = false;
}

bool ScenePainter::HoldsCover(const GameObject* o) const {
    return std::find(coverPath.begin(), coverPath.end(), o) != coverPath.end();
}

bool ScenePainter::SkippedUnderCover(const GameObject* o, bool& isUnder) {
    isUnder = false;
    if (!beforeCover)
        return part == Part::Under; // the still picture ends where the cover begins
    if (o == cover) {
        beforeCover = false;
        return part == Part::Under;
    }
    isUnder = true;
    if (HoldsCover(o))
        return false;
    return part != Part::Under;
}

void ScenePainter::SetClip(const std::optional<Rect>& clip) {
    currentClip = clip;
    if (!clip) {
        target.SetClip(nullptr);
        return;
    }
    SDL_Rect r = ToPixels(*clip);
    if (Empty(r))
        r = {0, 0, 0, 0};
    target.SetClip(&r);
}

void ScenePainter::Look(const Engine& engine, Color clearColor, DirtyRegion& changed) {
    engine.NoteSceneLook();
    look = engine.SceneLooks();
    now = engine.clock().RealtimeSinceStartup();
    textScale = engine.textScale;
    Digest d;
    d.Add(clearColor);
    d.Add(textScale);
    d.Add(sprites.RegistryVersion());
    // The covering screen is the one drawn last of those shown.
    const GameObject* covering = nullptr;
    for (const GameObject* c : engine.Covers())
        if (c->ActiveInHierarchy() && (!covering || DrawnAfter(engine, *c, *covering)))
            covering = c;
    if (!lookedOnce || d.h != frameDigest || covering != cover) {
        seen.clear(); // every object is new to this look
        changed.AddAll();
        underStale = true;
    }
    cover = covering;
    coverPath.clear();
    for (const GameObject* o = cover; o; o = o->Parent())
        coverPath.push_back(o);
    beforeCover = cover != nullptr;
    part = Part::Above;
    frameDigest = d.h;
    lookedOnce = true;
    seeing.clear();
    stretched.clear();
    seenAgain.assign(seen.size(), 0);
    index.clear();
    cursor = 0;
    previous = nullptr;
    for (GameObject* root : {&engine.SceneRoot(), &engine.PersistentRoot()}) {
        const Placement top = Placement::Of(*root);
        for (std::size_t i = 0; i < root->ChildCount(); ++i)
            LookAt(root->Child(i), std::nullopt, top, changed);
    }
    SetClip(std::nullopt);
    beforeCover = false;
    part = Part::All;
    // What is no longer drawn leaves its place to what lies under it.
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (!seenAgain[i])
            changed.Add(seen[i].drawn);
    std::swap(seen, seeing);
    // A stretched picture is repainted whole wherever a part of it is.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i : stretched)
            grew = changed.Widen(seen[i].drawn) || grew;
    }
}

const ScenePainter::Seen* ScenePainter::SeenBefore(const GameObject* o) {
    if (cursor < seen.size() && seen[cursor].object == o) {
        seenAgain[cursor] = 1;
        return &seen[cursor++];
    }
    // Something came or went before it: find it wherever it was, and go on from there.
    if (index.empty())
        for (std::size_t i = 0; i < seen.size(); ++i)
            index.emplace(seen[i].object, i);
    auto it = index.find(o);
    if (it == index.end() || seenAgain[it->second])
        return nullptr;
    seenAgain[it->second] = 1;
    cursor = it->second + 1;
    return &seen[it->second];
}

// Walks the tree as Visit does (same skipping), digesting instead of drawing. Whatever Visit
// and the Draw functions read must go in here, or a change of it would not be shown.
void ScenePainter::LookAt(GameObject* o, std::optional<Rect> clip, const Placement& parent,
                          DirtyRegion& changed) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return;
    Placement at = parent.Child(*o);
    const Rect rect = at.RectOf(*o);
    if (clip && OutOfView(rect, *clip))
        return;
    bool isUnder = false;
    if (SkippedUnderCover(o, isUnder))
        return;
    if (isUnder) {
        // Holds the cover: only what it holds is looked at.
        for (std::size_t i = 0; i < o->ChildCount(); ++i)
            LookAt(o->Child(i), clip, at, changed);
        return;
    }
    if (Figure* figure = o->GetComponent<Figure>())
        figure->MarkSeen(look); // before its Body below is read
    if (Animator* animator = o->GetComponent<Animator>())
        animator->MarkSeen(look);
    Digest d;
    d.Add(o);
    d.Add(previous); // its place in the drawing order
    previous = o;
    d.Add(rect);
    d.Add(at.scale);
    d.Add(o->rotation);
    d.Add(o->pivot);
    d.Add(o->size);
    if (clip)
        d.Add(*clip);
    if (const Image* image = o->GetComponent<Image>()) {
        d.Add(image->sprite);
        d.Add(image->color);
        d.Add(image->fill);
        d.Add(image->fillAmount);
        d.Add(image->cornerRadius);
    }
    if (const Button* button = o->GetComponent<Button>()) {
        d.Add(button->interactable);
        d.Add(button->disabledSprite);
        d.Add(button->disabledColor);
    }
    if (const InputField* field = o->GetComponent<InputField>()) {
        d.Add(field->text);
        d.Add(field->placeholder);
        d.Add(field->contentType);
        d.Add(field->caretPosition);
        d.Add(field->focused);
        d.Add(field->fontSize);
        d.Add(field->textColor);
        d.Add(field->focused && std::fmod(now, 1.0) < 0.5); // the caret's blink
    }
    if (const Text* label = o->GetComponent<Text>()) {
        d.Add(label->text);
        d.Add(label->fontSize);
        d.Add(label->color);
        d.Add(label->align);
        d.Add(label->valign);
        d.Add(label->bold);
        d.Add(label->richText);
        d.Add(label->wrap);
        d.Add(label->outline);
        d.Add(label->outlineColor);
    }
    const WebPage* page = o->GetComponent<WebPage>();
    const bool pageShown = page && page->view && page->view->Picture();
    if (pageShown)
        d.Add(page->view->Picture()->serial);
    Seen record{o, d.h, {0, 0, 0, 0}, false, {0, 0, 0, 0}, 0};
    const Seen* before = SeenBefore(o);
    if (before && before->digest == record.digest) {
        record.drawn = before->drawn;
        record.stretched = before->stretched;
    } else {
        if (before)
            changed.Add(before->drawn);
        target.StartRecording();
        SetClip(clip);
        DrawObject(*o);
        const DrawTarget::Recorded r = target.StopRecording();
        record.drawn = r.box;
        record.stretched = r.stretched;
        changed.Add(record.drawn);
    }
    const std::size_t self = seeing.size();
    if (record.stretched && !Empty(record.drawn))
        stretched.push_back(self);
    record.held = record.drawn;
    record.end = self + 1;
    seeing.push_back(record);
    if (ScrollRect* scroll = o->GetComponent<ScrollRect>()) {
        scroll->Apply();
        at = Placement::Of(*o); // as Visit reads it, whatever the scroll's listeners moved
        Rect view = at.RectOf(*o);
        clip = clip ? Intersect(*clip, view) : view;
        SDL_Rect px = ToPixels(*clip);
        if (px.w <= 0 || px.h <= 0)
            return;
    }
    if (pageShown)
        return; // the page covers what its place holds
    for (std::size_t i = 0; i < o->ChildCount(); ++i)
        LookAt(o->Child(i), clip, at, changed);
    SDL_Rect held = seeing[self].drawn;
    for (std::size_t i = self + 1; i < seeing.size(); i = seeing[i].end)
        held = Join(held, seeing[i].held);
    seeing[self].held = held;
    seeing[self].end = seeing.size();
}

void ScenePainter::Visit(GameObject* o, std::optional<Rect> clip) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return;
    if (clip && OutOfView(o->WorldRect(), *clip))
        return;
    bool isUnder = false;
    if (SkippedUnderCover(o, isUnder))
        return;
    bool draw = !(isUnder && part == Part::Above); // what holds the cover is in the still picture
    if (paintRegion && draw) {
        // Repainting a part: only what the last look saw drawn there (anything it did not see is
        // drawn, and clipped away where it does not show), passing at once over what it holds
        // when none of that shows there either.
        if (paintCursor < seen.size() && seen[paintCursor].object == o) {
            const Seen& record = seen[paintCursor];
            if (Empty(Meet(record.held, *paintRegion))) {
                paintCursor = record.end;
                return;
            }
            draw = !Empty(Meet(record.drawn, *paintRegion));
        }
        ++paintCursor;
    }
    if (draw) {
        if (!SameClip(clip, currentClip))
            SetClip(clip);
        DrawObject(*o);
    }
    if (ScrollRect* scroll = o->GetComponent<ScrollRect>()) {
        scroll->Apply();
        Rect view = o->WorldRect();
        clip = clip ? Intersect(*clip, view) : view;
        SDL_Rect px = ToPixels(*clip);
        if (px.w <= 0 || px.h <= 0)
            return; // nothing inside can show
    }
    // A page that has drawn covers what its place holds (the text shown while it opens).
    if (const WebPage* page = o->GetComponent<WebPage>(); page && page->view && page->view->Picture())
        return;
    for (std::size_t i = 0; i < o->ChildCount(); ++i)
        Visit(o->Child(i), clip);
}

void ScenePainter::DrawObject(const GameObject& o) {
    const Image* image = o.GetComponent<Image>();
    const Button* button = o.GetComponent<Button>();
    if (image) {
        DrawImage(o, *image, button);
    } else if (button && !button->interactable && !button->disabledSprite.empty()) {
        Image face;
        face.sprite = button->disabledSprite;
        DrawImage(o, face, nullptr);
    }
    if (const InputField* field = o.GetComponent<InputField>())
        DrawInputField(o, *field, image != nullptr);
    if (const Text* label = o.GetComponent<Text>())
        DrawText(o, *label);
    if (const WebPage* page = o.GetComponent<WebPage>())
        DrawPage(o, *page);
}

void ScenePainter::DrawPage(const GameObject& o, const WebPage& page) {
    const auto picture = page.view ? page.view->Picture() : nullptr;
    if (!picture)
        return;
    SDL_Texture* tex = pages.For(page.LifeToken(), *picture);
    const SDL_Rect dst = ToPixels(o.WorldRect());
    if (!tex || dst.w <= 0 || dst.h <= 0)
        return;
    // Screen pixels per picture pixel. A picture taken while the page changed size (during a
    // navigation) is drawn at that same scale from the top left, never stretched to fit.
    const Rect frame = page.view->Frame();
    const float perPagePixel = frame.w > 0 ? static_cast<float>(dst.w) / frame.w : 1.0f;
    const float scale = perPagePixel / std::max(picture->scale, 0.01f);
    const SDL_Rect shown{dst.x, dst.y,
                         std::min(dst.w, static_cast<int>(std::lround(picture->pixels.width * scale))),
                         std::min(dst.h, static_cast<int>(std::lround(picture->pixels.height * scale)))};
    const SDL_Rect from{0, 0, static_cast<int>(std::lround(shown.w / scale)),
                        static_cast<int>(std::lround(shown.h / scale))};
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    target.Copy(tex, &from, shown);
}

// Picks the first source that works: the sprite, then a generated rounded rectangle if there are
// corners or a rotation, then a plain fill.
void ScenePainter::DrawImage(const GameObject& o, const Image& image, const Button* button) {
    Color tint = image.color;
    std::string_view sprite = image.sprite;
    bool grey = false;
    if (button && !button->interactable) {
        // A disabled sprite replaces the picture and keeps the tint. Without one, picture and tint
        // both turn grey, and disabledColor is multiplied in afterwards so that its own hue
        // survives.
        if (!button->disabledSprite.empty()) {
            sprite = button->disabledSprite;
        } else {
            grey = true;
            tint = Multiply(Greyed(tint), button->disabledColor);
        }
    }
    if (tint.a <= 0)
        return;
    SDL_Rect dst = ToPixels(o.WorldRect());
    if (dst.w <= 0 || dst.h <= 0)
        return;
    // Sprites are painted at the size shown. Under a scale that is not a whole quarter (a tween
    // in progress, a pulsing hint) they are painted at the nearest quarter and stretched, so an
    // animation does not paint a new picture every frame.
    Vec3 s = o.WorldScale();
    int paintW = dst.w, paintH = dst.h;
    // At scale 1.1 a 100 wide object is painted 100 wide and stretched to 110. At 1.25 it is
    // already on a quarter and is painted at its 125 pixels. One axis off a quarter is enough to
    // take the rounded sizes for both.
    float qx = QuarterStep(s.x), qy = QuarterStep(s.y);
    if (std::fabs(qx - std::fabs(s.x)) > 1e-4f || std::fabs(qy - std::fabs(s.y)) > 1e-4f) {
        paintW = std::max(1, static_cast<int>(std::lround(o.size.x * qx)));
        paintH = std::max(1, static_cast<int>(std::lround(o.size.y * qy)));
    }
    SdlTexture* tex = nullptr;
    if (!sprite.empty())
        tex = sprites.Sprite(sprite, paintW, paintH, grey);
    // The radius is scaled to the size painted, not the size shown, since the stretch enlarges it
    // along with the rest. The smaller factor is used when the axes differ.
    if (!tex && (image.cornerRadius > 0 || o.rotation != 0)) // a turned rectangle needs a texture
        tex = sprites.RoundedRect(paintW, paintH, image.cornerRadius * std::min(qx, qy));
    if (tex)
        DrawPicture(tex, dst, tint, &image, o);
    else
        DrawSolid(dst, tint, &image);
}

void ScenePainter::DrawPicture(SdlTexture* tex, SDL_Rect dst, Color tint, const Image* image,
                               const GameObject& o) {
    SDL_Color c = ToSdl(tint);
    SDL_SetTextureColorMod(tex->get(), c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex->get(), c.a);
    if (!Filled(image)) {
        if (o.rotation != 0) {
            SDL_Point centre{static_cast<int>(std::lround(o.pivot.x * static_cast<float>(dst.w))),
                             static_cast<int>(std::lround(o.pivot.y * static_cast<float>(dst.h)))};
            target.CopyEx(tex->get(), dst, o.rotation, centre);
        } else {
            target.Copy(tex->get(), nullptr, dst);
        }
        return;
    }
    float amount = std::clamp(image->fillAmount, 0.0f, 1.0f);
    if (amount <= 0)
        return;
    SDL_Rect src{0, 0, tex->w, tex->h};
    switch (image->fill) {
    case FillMethod::Horizontal:
        src.w = static_cast<int>(std::lround(static_cast<float>(tex->w) * amount));
        dst.w = static_cast<int>(std::lround(static_cast<float>(dst.w) * amount));
        break;
    case FillMethod::Vertical: {
        // From the bottom up, as a level rises.
        src.h = static_cast<int>(std::lround(static_cast<float>(tex->h) * amount));
        src.y = tex->h - src.h;
        int h = static_cast<int>(std::lround(static_cast<float>(dst.h) * amount));
        dst.y += dst.h - h;
        dst.h = h;
        break;
    }
    case FillMethod::Radial:
        DrawRadial(tex, dst, tint, amount);
        return;
    case FillMethod::None:
        break;
    }
    if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0)
        target.Copy(tex->get(), &src, dst);
}

void ScenePainter::DrawSolid(SDL_Rect dst, Color tint, const Image* image) {
    SDL_Color c = ToSdl(tint);
    if (Filled(image)) {
        float amount = std::clamp(image->fillAmount, 0.0f, 1.0f);
        if (amount <= 0)
            return;
        if (image->fill == FillMethod::Horizontal) {
            dst.w = static_cast<int>(std::lround(static_cast<float>(dst.w) * amount));
        } else if (image->fill == FillMethod::Vertical) {
            int h = static_cast<int>(std::lround(static_cast<float>(dst.h) * amount));
            dst.y += dst.h - h;
            dst.h = h;
        } else if (image->fill == FillMethod::Radial) {
            DrawRadial(nullptr, dst, tint, amount);
            return;
        }
    }
    if (dst.w <= 0 || dst.h <= 0)
        return;
    // Opaque colour needs no blending, which the software renderer does pixel by pixel.
    if (c.a == 255)
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    target.Fill(dst);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void ScenePainter::DrawRadial(SdlTexture* tex, SDL_Rect dst, Color tint, float amount) {
    // A fan from the centre, clockwise from twelve o'clock, with the rectangle's corners as
    // extra points so the edge stays straight.
    const float hw = static_cast<float>(dst.w) * 0.5f, hh = static_cast<float>(dst.h) * 0.5f;
    const float cx = static_cast<float>(dst.x) + hw, cy = static_cast<float>(dst.y) + hh;
    const float start = -kPi / 2, end = start + amount * 2 * kPi;
    std::vector<float> angles{start};
    for (float corner :
         {std::atan2(-hh, hw), std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw)}) {
        while (corner <= start)
            corner += 2 * kPi;
        if (corner < end)
            angles.push_back(corner);
    }
    std::sort(angles.begin() + 1, angles.end());
    angles.push_back(end);
    SDL_Color c = ToSdl(tint);
    auto vertex = [&](float x, float y) {
        SDL_Vertex v;
        v.position = {x, y};
        v.color = c;
        v.tex_coord = {(x - static_cast<float>(dst.x)) / static_cast<float>(dst.w),
                       (y - static_cast<float>(dst.y)) / static_cast<float>(dst.h)};
        return v;
    };
    std::vector<SDL_Vertex> verts{vertex(cx, cy)};
    for (float a : angles) {
        float dx = std::cos(a), dy = std::sin(a);
        float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                           std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        verts.push_back(vertex(cx + dx * t, cy + dy * t));
    }
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    if (tex) {
        SDL_SetTextureColorMod(tex->get(), 255, 255, 255);
        SDL_SetTextureAlphaMod(tex->get(), 255);
    }
    target.Geometry(tex ? tex->get() : nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                    static_cast<int>(indices.size()));
}

// Shared by DrawText and MeasureLabel, so that a label is measured with the same runs it is drawn
// with.
std::vector<TextRun> ScenePainter::LabelRuns(const GameObject& o, const Text& label) {
    std::vector<TextRun> runs;
    if (label.richText)
        runs = ParseRichText(label.text, label.color, label.fontSize, label.bold);
    else
        runs.push_back(TextRun{label.text, label.color, label.fontSize, label.bold});
    if (textScale != 1.0f) {
        Vec3 s = o.WorldScale();
        text.Enlarge(runs, o.WorldRect(), {std::fabs(s.x), std::fabs(s.y)}, label.wrap, textScale);
    }
    return runs;
}

void ScenePainter::DrawText(const GameObject& o, const Text& label) {
    if (label.text.empty())
        return;
    std::vector<TextRun> runs = LabelRuns(o, label);
    // A mirrored object has a negative scale; the text takes its size without the sign.
    Vec3 s = o.WorldScale();
    text.Draw(runs, o.WorldRect(), {std::fabs(s.x), std::fabs(s.y)},
              TextBlockStyle{label.align, label.valign, label.wrap, label.outline, label.outlineColor});
}

LabelExtent ScenePainter::MeasureLabel(const Engine& engine, const GameObject& o, const Text& label) {
    // Set here too, as a label may be measured before anything was painted or after the engine's
    // value changed.
    textScale = engine.textScale;
    LabelExtent extent;
    if (label.text.empty())
        return extent;
    const std::vector<TextRun> runs = LabelRuns(o, label);
    // The largest run after enlarging, so the size reported is the one drawn.
    for (const TextRun& r : runs)
        extent.fontSize = std::max(extent.fontSize, r.size);
    Vec3 s = o.WorldScale();
    const Vec2 size = text.Extent(runs, o.WorldRect(), {std::fabs(s.x), std::fabs(s.y)}, label.wrap);
    extent.width = size.x;
    extent.height = size.y;
    return extent;
}

void ScenePainter::DrawInputField(const GameObject& o, const InputField& field, bool hasOwnBox) {
    Rect box = o.WorldRect();
    Vec3 s = o.WorldScale();
    Vec2 scale{std::fabs(s.x), std::fabs(s.y)};
    SDL_Rect px = ToPixels(box);
    if (px.w <= 0 || px.h <= 0 || scale.x <= 0 || scale.y <= 0)
        return;
    if (!hasOwnBox) {
        float radius = std::min(8.0f * scale.y, static_cast<float>(px.h) * 0.3f);
        if (SdlTexture* edge = sprites.RoundedRect(px.w, px.h, radius)) {
            Color border = field.focused ? Rgb(0x3A98E8) : Rgb(0x9AA0A8);
            DrawPicture(edge, px, border, nullptr, o);
        }
        int e = std::max(1, static_cast<int>(std::lround(2 * scale.y)));
        SDL_Rect inner{px.x + e, px.y + e, px.w - 2 * e, px.h - 2 * e};
        if (SdlTexture* face =
                sprites.RoundedRect(inner.w, inner.h, std::max(0.0f, radius - static_cast<float>(e))))
            DrawPicture(face, inner, Rgb(0xFFFFFF), nullptr, o);
    }
    float pad = 10 * scale.x;
    Rect inner{box.x + pad, box.y, box.w - 2 * pad, box.h};
    if (inner.w <= 0)
        return;
    std::optional<Rect> saved = currentClip;
    Rect clip = saved ? Intersect(*saved, inner) : inner;
    SDL_Rect clipPx = ToPixels(clip);
    if (clipPx.w <= 0 || clipPx.h <= 0)
        return;
    // Allow the caret just past the last letter.
    SetClip(Rect{clip.x, clip.y, clip.w + 2 * scale.x, clip.h});

    std::string shown = field.DisplayText();
    bool placeholder = shown.empty();
    Color colour = field.textColor;
    if (placeholder) {
        shown = field.placeholder;
        colour.a *= 0.45f;
    }
    // Large text: as much larger as one line still fits the field's height (the text scrolls
    // sideways, so its width does not matter).
    int size = field.fontSize;
    if (textScale > 1.0f) {
        const int maxHeight = static_cast<int>(std::floor(inner.h / scale.y + 0.01f));
        for (int c = static_cast<int>(std::lround(static_cast<float>(size) * textScale)); c > size; --c) {
            if (text.LineHeight(c, false) <= maxHeight) {
                size = c;
                break;
            }
        }
    }
    // The text as typed, never read as mark-up.
    std::vector<TextRun> runs{TextRun{shown, colour, size, false}};
    int caretBytes = placeholder ? 0 : std::clamp(field.caretPosition, 0, static_cast<int>(shown.size()));
    float caretX =
        static_cast<float>(text.Measure(
            std::string_view(shown).substr(0, static_cast<std::size_t>(caretBytes)), size, false)) *
        scale.x;
    // Keep the caret in view when the text is longer than the box.
    float shift = std::min(0.0f, inner.w - 2 * scale.x - caretX);
    if (!shown.empty())
        text.Draw(runs, Rect{inner.x + shift, inner.y, 100000, inner.h}, scale,
                  TextBlockStyle{TextAlign::Left, TextVAlign::Middle, false, false});
    if (field.focused && std::fmod(now, 1.0) < 0.5) {
        float h = static_cast<float>(text.LineHeight(size, false)) * 0.9f * scale.y;
        SDL_Rect caret = ToPixels(
            Rect{inner.x + shift + caretX, inner.y + (inner.h - h) * 0.5f, std::max(1.0f, 2 * scale.x), h});
        SDL_Color c = ToSdl(field.textColor);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        target.Fill(caret);
    }
    SetClip(saved);
}

} // namespace platform
