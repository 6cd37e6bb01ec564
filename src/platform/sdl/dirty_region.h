#pragma once
// The parts of a frame that must be repainted: rectangles that overlap or lie close together are
// joined, and there are never more than kMaxRects of them, so a frame is repainted in a few
// clipped passes however many small things changed.
#include <SDL.h>

#include <vector>

namespace platform {

class DirtyRegion {
public:
    static constexpr int kMaxRects = 12;
    // Two rectangles are joined when the join covers at most this many pixels that neither did.
    static constexpr long kJoinSlack = 4096;

    explicit DirtyRegion(SDL_Rect frame) : frame(frame) {}

    // Adds a rectangle (cut to the frame; an empty one adds nothing).
    void Add(SDL_Rect r);
    void AddAll() { Add(frame); }
    // Grows every rectangle that meets part of must to hold all of it; true when one grew.
    bool Widen(const SDL_Rect& must);
    void Clear() { rects.clear(); }
    bool IsEmpty() const { return rects.empty(); }
    const std::vector<SDL_Rect>& Rects() const { return rects; }
    // Pixels covered (where rectangles overlap, counted once for each).
    long Area() const;
    const SDL_Rect& Frame() const { return frame; }
    // The same rectangles, each coordinate times factor (the frame's pixels of a picture's parts).
    DirtyRegion Scaled(int factor) const {
        DirtyRegion out({frame.x * factor, frame.y * factor, frame.w * factor, frame.h * factor});
        for (const SDL_Rect& r : rects)
            out.rects.push_back({r.x * factor, r.y * factor, r.w * factor, r.h * factor});
        return out;
    }

private:
    SDL_Rect frame;
    std::vector<SDL_Rect> rects;
};

} // namespace platform
