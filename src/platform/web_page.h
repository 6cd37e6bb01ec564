#pragma once
// A web view's place on the screen. The painter shows the view's newest picture of its page in
// the object's rectangle, over the object's own picture and children (the "opening" text under
// it shows until the page has drawn), and the pointer and the keys reach the page there: a press
// on it goes to the page and gives the page the keyboard, a press anywhere else takes it away.
//
// The view is not owned: whoever shows the view sets it and clears it before the view goes.
#include "platform/game_object.h"
#include "platform/webview.h"

namespace platform {

class WebPage final : public Component {
public:
    WebView* view = nullptr;
    // A point on the screen as a point of the page (its view's frame may be laid out at another
    // size than the object shows it).
    Vec2 ToPage(Vec2 screen) const;
    // A point of the page as a point on the screen.
    Vec2 ToScreen(Vec2 page) const;
};

// The shown place of view on the screen, or null when it is not on it.
WebPage* FindWebPage(const Engine& engine, const WebView* view);

inline Vec2 WebPage::ToPage(Vec2 screen) const {
    const Rect r = gameObject().WorldRect();
    const Rect frame = view ? view->Frame() : Rect{};
    const float sx = r.w > 0 && frame.w > 0 ? frame.w / r.w : 1.0f;
    const float sy = r.h > 0 && frame.h > 0 ? frame.h / r.h : 1.0f;
    return {(screen.x - r.x) * sx, (screen.y - r.y) * sy};
}

inline Vec2 WebPage::ToScreen(Vec2 page) const {
    const Rect r = gameObject().WorldRect();
    const Rect frame = view ? view->Frame() : Rect{};
    const float sx = r.w > 0 && frame.w > 0 ? r.w / frame.w : 1.0f;
    const float sy = r.h > 0 && frame.h > 0 ? r.h / frame.h : 1.0f;
    return {r.x + page.x * sx, r.y + page.y * sy};
}

} // namespace platform
