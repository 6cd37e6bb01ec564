#pragma once
// Lays out and draws rich text with SDL_ttf. Glyph strings are rendered once in white and
// tinted when drawn, so one texture serves every colour of a string; layouts and textures are
// kept in caches that forget what goes unused.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/rich_text.h"
#include "platform/sdl/draw_target.h"
#include "platform/sdl/frame_cache.h"
#include "platform/sdl/sdl_texture.h"
#include "platform/ui.h"

namespace platform {

struct TextBlockStyle {
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = true;
    bool outline = false;
    Color outlineColor{0.094f, 0.071f, 0.055f, 1};
};

class TextPainter {
public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Textures are made with the renderer; the glyphs are drawn through target.
    TextPainter(SDL_Renderer* renderer, DrawTarget& target);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Loads the fonts; false with a message naming the missing file.
    bool Init(std::string* error);

    // Draws runs inside rect. The text is laid out at its own size and stretched by scale, so an
    // animated scale does not make a new layout every frame.
    void Draw(const std::vector<TextRun>& runs, Rect rect, Vec2 scale, const TextBlockStyle& style);
    // Makes the runs textScale times larger (large text), then smaller again a pixel at a time
    // while their lines would not fit rect or a word would have to be broken, no smaller than
    // they were. textScale 1 or less
    // leaves them alone. The choice is kept, so a label that stays the same costs one look-up.
    void Enlarge(std::vector<TextRun>& runs, Rect rect, Vec2 scale, bool wrap, float textScale);
    // The width of the widest line (or of the widest word, when a word had to be broken between
    // characters) and the height of all lines of runs laid out in rect as Draw lays them out, in
    // the rectangle's pixels.
    Vec2 Extent(const std::vector<TextRun>& runs, Rect rect, Vec2 scale, bool wrap);
    // The width in pixels of a plain string.
    int Measure(std::string_view text, int size, bool bold);
    int LineHeight(int size, bool bold);
    void EndFrame();

private:
    struct Segment {
        std::string text;
        Color color;
        int size = 0;
        bool bold = false;
        int x = 0; // from the start of the line
        int width = 0;
        int ascent = 0;
    };
    struct Line {
        std::vector<Segment> segments;
        int width = 0;
        int height = 0;
        int ascent = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        int height = 0;
        int widestWord = 0; // a word wider than the line is broken between characters
    };
    TTF_Font* Font(int size, bool bold, int outline = 0);
    Layout Build(const std::vector<TextRun>& runs, int maxWidth, bool wrap);
    const Layout& LayoutFor(const std::vector<TextRun>& runs, int maxWidth, bool wrap);
    SdlTexture* Glyphs(const std::string& text, int size, bool bold, int outline);

    SDL_Renderer* renderer;
    DrawTarget& target;
    std::vector<unsigned char> regularData, boldData;
    std::map<int, TTF_Font*> fonts; // by size, weight and outline
    FrameCache<Layout> layouts{4u << 20, 120};
    FrameCache<int> enlarged{1u << 20, 120}; // the size Enlarge chose for the largest run
    FrameCache<SdlTexture> textures{48u << 20, 120};
    bool ttfStarted = false;
};

} // namespace platform
