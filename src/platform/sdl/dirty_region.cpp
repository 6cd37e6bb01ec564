#include "platform/sdl/dirty_region.h"

#include <limits>

#include "platform/sdl/draw_target.h"

namespace platform {

namespace {

long AreaOf(const SDL_Rect& r) {
    return Empty(r) ? 0 : static_cast<long>(r.w) * r.h;
}

// Pixels the join of a and b covers beyond what a and b cover (their overlap counted once).
long Waste(const SDL_Rect& a, const SDL_Rect& b) {
    return AreaOf(Join(a, b)) - AreaOf(a) - AreaOf(b) + AreaOf(Meet(a, b));
}

} // namespace

void DirtyRegion::Add(SDL_Rect r) {
    r = Meet(r, frame);
    if (Empty(r))
        return;
    // Join with whatever it is close to, and again with what the join is now close to.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (Waste(rects[i], r) <= kJoinSlack) {
                r = Join(rects[i], r);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
        }
    }
    rects.push_back(r);
    while (static_cast<int>(rects.size()) > kMaxRects) {
        std::size_t bi = 0, bj = 1;
        long best = std::numeric_limits<long>::max();
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (long w = Waste(rects[i], rects[j]); w < best)
                    best = w, bi = i, bj = j;
        SDL_Rect both = Join(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bi));
        Add(both); // it may now be close to another
    }
}

bool DirtyRegion::Widen(const SDL_Rect& must) {
    const SDL_Rect inside = Meet(must, frame);
    bool grew = false;
    for (SDL_Rect& r : rects) {
        if (Empty(Meet(r, inside)))
            continue;
        const SDL_Rect both = Join(r, inside);
        if (both.x != r.x || both.y != r.y || both.w != r.w || both.h != r.h)
            r = both, grew = true;
    }
    return grew;
}

long DirtyRegion::Area() const {
    long a = 0;
    for (const SDL_Rect& r : rects)
        a += AreaOf(r);
    return a;
}

} // namespace platform
