#pragma once
// Where the painters' copies and fills go. Drawing, they go to the renderer, clipped to the
// painter's clip and to the part of the frame being repainted. Recording, nothing is drawn: the
// target only gathers the box of the pixels the calls would touch (clipped the same way), which
// is how the painter learns where an object shows before it repaints that part of the frame.
//
// The painters work in the picture's own units. A frame of density d has d by d pixels for each
// of them (a phone's sharp screen): the target multiplies where things go (destinations, clips,
// corners) by d as it draws, while a source rectangle stays in its texture's own pixels, so the
// painters make their textures d times larger to have them drawn one to one. What it records
// stays in the picture's units.
#include <SDL.h>

#include <optional>
#include <vector>

namespace platform {

class DrawTarget {
public:
    // width by height in the picture's units.
    DrawTarget(SDL_Renderer* renderer, int width, int height, int density = 1);

    const SDL_Rect& Frame() const { return frame; }
    int Density() const { return density; }
    // A rectangle of the picture in the frame's pixels.
    SDL_Rect ToFrame(const SDL_Rect& r) const {
        return {r.x * density, r.y * density, r.w * density, r.h * density};
    }
    // The painter's clip (null: none). While drawing it is narrowed to the region.
    void SetClip(const SDL_Rect* clip);
    // The part of the frame being repainted (null: all of it). Resets the clip.
    void SetRegion(const SDL_Rect* region);

    // The calls of the painters. Colour and alpha modulation, blend mode and draw colour are
    // set on the renderer by the callers, as for SDL's own calls.
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst);
    void CopyEx(SDL_Texture* texture, const SDL_Rect& dst, double angle, const SDL_Point& centre);
    void Fill(const SDL_Rect& dst);
    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                  int indexCount);

    // From StartRecording to StopRecording nothing is drawn; StopRecording returns the box of
    // what would have been (empty: w and h 0), and whether any copy was stretched.
    struct Recorded {
        SDL_Rect box{0, 0, 0, 0};
        // A stretched copy samples its picture from where the clip cuts it, so a part of it
        // repainted alone could come out a pixel off: such an object is only repainted whole.
        bool stretched = false;
    };
    void StartRecording();
    Recorded StopRecording();

private:
    void Touch(SDL_Rect box);
    bool Visible() const { return !hidden; }

    SDL_Renderer* renderer;
    SDL_Rect frame;
    int density;
    std::optional<SDL_Rect> clip;   // the painter's
    std::optional<SDL_Rect> region; // the part being repainted
    bool hidden = false;            // the clip and the region do not meet: nothing shows
    bool recording = false;
    Recorded touched;
    std::vector<SDL_Vertex> scaled; // Geometry's corners in the frame's pixels
};

// The intersection of two rectangles (w and h 0 when they do not meet).
SDL_Rect Meet(const SDL_Rect& a, const SDL_Rect& b);
// The smallest rectangle holding both; an empty one adds nothing.
SDL_Rect Join(const SDL_Rect& a, const SDL_Rect& b);
inline bool Empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

} // namespace platform
