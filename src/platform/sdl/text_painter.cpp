/*
 * Lays out runs of styled text and draws them with SDL_ttf. Draw, Extent and Enlarge get their
 * lines from LayoutFor, which calls Build when its cache has no match, and Draw then fetches a
 * texture for each visible segment from Glyphs. Fonts are opened on demand from file data held in
 * memory, so Init has to succeed before text can be measured or drawn. Layouts are in the text's
 * own units; the target's density matters only for fonts and glyph textures.
 */
#include "platform/sdl/text_painter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr int kMinSize = 4;
// In the text's own units; Font multiplies it by the density, so at density 2 glyphs may be
// rendered at up to 512.
constexpr int kMaxSize = 256;

bool ReadFile(const char* path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as a failure, since no font can be opened from it.
    return !out.empty();
}

std::uint8_t To8(float v) {
    // Values outside 0 to 1 are clamped before the cast, which would otherwise wrap; 0.5 gives
    // 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

bool AllSpace(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Length of the UTF-8 character starting with byte c.
std::size_t Utf8Length(unsigned char c) {
    // Tested from the longest lead byte down. A stray continuation byte (0x80 to 0xBF) counts as
    // one byte, so a scan over malformed text still moves forward.
    if (c >= 0xF0)
        return 4;
    if (c >= 0xE0)
        return 3;
    if (c >= 0xC0)
        return 2;
    return 1;
}

// A piece of text from a single run; run is an index into the runs given to Build, where its size,
// weight and colour are found.
struct Frag {
    std::size_t run;
    std::string text;
};

// A unit of line filling. It holds several fragments when a word or a stretch of spaces crosses
// from one run into the next, and width is their sum.
struct Token {
    enum Kind { Word, Space, Newline } kind;
    std::vector<Frag> frags;
    int width = 0;
};

// Joins text to the last fragment when both come from the same run, so a line ends up with few
// segments and each is measured and drawn in one piece.
void Append(std::vector<Frag>& frags, std::size_t run, std::string_view text) {
    if (!frags.empty() && frags.back().run == run)
        frags.back().text.append(text);
    else
        frags.push_back(Frag{run, std::string(text)});
}

} // namespace

TextPainter::TextPainter(SDL_Renderer* r, DrawTarget& t) : renderer(r), target(t) {}

// Fonts are closed while SDL_ttf is still running, and TTF_Quit is called only if Init started it.
TextPainter::~TextPainter() {
    layouts.Clear();
    textures.Clear();
    for (auto& [key, font] : fonts)
        TTF_CloseFont(font);
    fonts.clear();
    if (ttfStarted)
        TTF_Quit();
}

bool TextPainter::Init(std::string* error) {
    for (auto [path, data] : {std::pair{kRegularFont, &regularData}, std::pair{kBoldFont, &boldData}}) {
        if (!ReadFile(path, *data)) {
            if (error)
                *error = std::string("font file missing: ") + path +
                         " (install the Debian package fonts-dejavu-core)";
            return false;
        }
    }
    // TTF_Init counts its calls, so a second Init must not start it again: the destructor quits
    // once.
    if (!ttfStarted) {
        if (TTF_Init() != 0) {
            if (error)
                *error = std::string("SDL_ttf would not start: ") + TTF_GetError();
            return false;
        }
        ttfStarted = true;
    }
    // Opening one size of each weight here reports unusable font data at the start instead of at
    // the first text drawn.
    if (!Font(24, false) || !Font(24, true)) {
        if (error)
            *error = std::string("cannot open the DejaVu fonts: ") + TTF_GetError();
        return false;
    }
    return true;
}

TTF_Font* TextPainter::Font(int size, bool bold, int outline) {
    size = std::clamp(size, kMinSize, kMaxSize * target.Density());
    // Size, weight and outline are packed into one number: bold is bit 11 and the outline starts
    // at bit 12. Size 24, bold, with outline 2 gives 8192 + 2048 + 24 = 10264. A size must stay
    // below 2048 to keep clear of the bold bit; at density 4 the clamp allows 1024.
    int key = (outline << 12) | (bold ? 1 << 11 : 0) | size;
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    const std::vector<unsigned char>& data = bold ? boldData : regularData;
    if (data.empty())
        return nullptr;
    // SDL reads straight from this memory without copying it, so regularData and boldData must
    // stay unchanged for as long as a font opened from them is in use. The 1 passed below makes
    // SDL_ttf close rw, even when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    TTF_Font* font = TTF_OpenFontRW(rw, 1, size);
    if (!font)
        return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The outline is a setting of the font object itself, which is why each outline width has its
    // own entry in fonts.
    if (outline > 0)
        TTF_SetFontOutline(font, outline);
    fonts.emplace(key, font);
    return font;
}

int TextPainter::Measure(std::string_view text, int size, bool bold) {
    TTF_Font* font = Font(size, bold);
    if (!font || text.empty())
        return 0;
    int w = 0, h = 0;
    // A string_view need not end in a zero byte, which TTF_SizeUTF8 requires.
    std::string s(text);
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

int TextPainter::LineHeight(int size, bool bold) {
    TTF_Font* font = Font(size, bold);
    return font ? TTF_FontLineSkip(font) : size;
}

// Works in three steps: cuts the runs into tokens, fills lines with their fragments, then measures
// each line's segments. Without wrapping, only newlines end a line and maxWidth has no effect.
TextPainter::Layout TextPainter::Build(const std::vector<TextRun>& runs, int maxWidth, bool wrap) {
    // Words, runs of spaces and line breaks; a word may span runs ("<color=red>10</color>K").
    std::vector<Token> tokens;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& s = runs[r].text;
        for (std::size_t i = 0; i < s.size();) {
            char c = s[i];
            // Dropped, so that "\r\n" makes a single line break.
            if (c == '\r') {
                ++i;
                continue;
            }
            if (c == '\n') {
                tokens.push_back(Token{Token::Newline, {}, 0});
                ++i;
                continue;
            }
            Token::Kind kind = (c == ' ' || c == '\t') ? Token::Space : Token::Word;
            // Neighbouring characters of one kind share a token even across runs, while each
            // newline is a token of its own, so two in a row leave a blank line.
            if (tokens.empty() || tokens.back().kind != kind)
                tokens.push_back(Token{kind, {}, 0});
            // A character cut short at the end of the run takes only the bytes that are left.
            std::size_t n = std::min(Utf8Length(static_cast<unsigned char>(c)), s.size() - i);
            Append(tokens.back().frags, r, std::string_view(s).substr(i, n));
            i += n;
        }
    }
    int widestWord = 0;
    for (Token& t : tokens) {
        for (const Frag& f : t.frags)
            t.width += Measure(f.text, runs[f.run].size, runs[f.run].bold);
        // Taken before any word is broken, so Enlarge and Extent can tell when a word doesn't fit
        // on a line whole.
        if (t.kind == Token::Word)
            widestWord = std::max(widestWord, t.width);
    }

    // Greedy line filling; a word wider than the whole line is broken between characters.
    const bool wraps = wrap && maxWidth > 0;
    std::vector<std::vector<Frag>> lines(1);
    int lineWidth = 0;
    bool lineHasWord = false, lineFromWrap = false;
    auto breakLine = [&](bool byWrap) {
        auto& cur = lines.back();
        while (!cur.empty() && AllSpace(cur.back().text))
            cur.pop_back();
        lines.emplace_back();
        lineWidth = 0;
        lineHasWord = false;
        lineFromWrap = byWrap;
    };
    for (const Token& t : tokens) {
        if (t.kind == Token::Newline) {
            breakLine(false);
        } else if (t.kind == Token::Space) {
            // Spaces at the start of the text or after a newline are kept as indentation.
            if (lineFromWrap && !lineHasWord)
                continue; // no leading spaces on a wrapped line
            for (const Frag& f : t.frags)
                Append(lines.back(), f.run, f.text);
            lineWidth += t.width;
        } else {
            // lineWidth already includes the space before the word: with 60 used, a space of 5 and
            // a word of 40, a limit of 100 is passed and the word moves down. Without a word on
            // the line there is nothing to gain by breaking.
            if (wraps && lineHasWord && lineWidth + t.width > maxWidth)
                breakLine(true);
            if (wraps && t.width > maxWidth) {
                for (const Frag& f : t.frags) {
                    for (std::size_t i = 0; i < f.text.size();) {
                        std::size_t n =
                            std::min(Utf8Length(static_cast<unsigned char>(f.text[i])), f.text.size() - i);
                        std::string_view ch = std::string_view(f.text).substr(i, n);
                        int cw = Measure(ch, runs[f.run].size, runs[f.run].bold);
                        // The first character is placed even if it is wider than the limit;
                        // otherwise it would open one empty line after another. With a limit of 25
                        // and characters 10 wide, each full line takes two.
                        if (lineWidth > 0 && lineWidth + cw > maxWidth)
                            breakLine(true);
                        Append(lines.back(), f.run, ch);
                        lineWidth += cw;
                        lineHasWord = true;
                        i += n;
                    }
                }
            } else {
                for (const Frag& f : t.frags)
                    Append(lines.back(), f.run, f.text);
                lineWidth += t.width;
                lineHasWord = true;
            }
        }
    }
    // Finishes the last line in the same way as the others, then removes the empty line that
    // breakLine opened after it.
    breakLine(false);
    lines.pop_back();

    Layout layout;
    layout.widestWord = widestWord;
    std::size_t lastRun = 0;
    for (const auto& frags : lines) {
        Line line;
        for (const Frag& f : frags) {
            const TextRun& run = runs[f.run];
            Segment seg{f.text, run.color, run.size, run.bold};
            TTF_Font* font = Font(run.size, run.bold);
            seg.ascent = font ? TTF_FontAscent(font) : run.size;
            // Measured afresh, because Append may have joined several tokens into this fragment.
            seg.width = Measure(seg.text, run.size, run.bold);
            seg.x = line.width;
            line.width += seg.width;
            // The tallest ascent sets the line's baseline; Draw lowers smaller segments to meet
            // it.
            line.ascent = std::max(line.ascent, seg.ascent);
            line.height = std::max(line.height, LineHeight(run.size, run.bold));
            line.segments.push_back(std::move(seg));
            lastRun = f.run;
        }
        if (line.segments.empty() && !runs.empty()) {
            // A blank line keeps the height of the text around it.
            TTF_Font* font = Font(runs[lastRun].size, runs[lastRun].bold);
            line.ascent = font ? TTF_FontAscent(font) : runs[lastRun].size;
            line.height = LineHeight(runs[lastRun].size, runs[lastRun].bold);
        }
        layout.height += line.height;
        layout.lines.push_back(std::move(line));
    }
    return layout;
}

// The key covers whatever changes the result, colours included because segments store them. The
// reference returned points into the cache, so it should be used at once and not kept.
const TextPainter::Layout& TextPainter::LayoutFor(const std::vector<TextRun>& runs, int maxWidth, bool wrap) {
    std::string key;
    std::size_t textBytes = 0;
    for (const TextRun& r : runs) {
        key += r.text;
        key += '\x1e';
        for (float v : {r.color.r, r.color.g, r.color.b, r.color.a})
            key += static_cast<char>(To8(v));
        key += std::to_string(r.size);
        key += r.bold ? 'b' : 'r';
        textBytes += r.text.size();
    }
    key += '\x1d';
    // Unwrapped text is laid out the same at any width, so one entry with 0 serves them all.
    key += std::to_string(wrap ? maxWidth : 0);
    if (Layout* hit = layouts.Find(key))
        return *hit;
    Layout built = Build(runs, maxWidth, wrap);
    return *layouts.Insert(std::move(key), std::move(built), 256 + textBytes * 2);
}

// Renders the text in white, so one texture serves every colour through SDL's colour modulation.
// The colour is therefore left out of the key, and callers must set the modulation before each
// copy.
SdlTexture* TextPainter::Glyphs(const std::string& text, int size, bool bold, int outline) {
    std::string key = text;
    key += '\x1f';
    key += std::to_string(size);
    key += bold ? 'b' : 'r';
    key += std::to_string(outline);
    if (SdlTexture* hit = textures.Find(key))
        return hit->get() ? hit : nullptr;
    TTF_Font* font = Font(size, bold, outline);
    SdlTexture tex;
    if (font) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        tex = TextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
    }
    // A string that cannot be drawn is remembered as such, so it is not tried every frame.
    std::size_t bytes = tex.Bytes() + 64;
    SdlTexture* stored = textures.Insert(std::move(key), std::move(tex), bytes);
    return stored->get() ? stored : nullptr;
}

void TextPainter::Draw(const std::vector<TextRun>& runs, Rect rect, Vec2 scale, const TextBlockStyle& style) {
    if (runs.empty() || scale.x <= 0 || scale.y <= 0)
        return;
    // The small addition keeps a quotient such as 99.995, short only through float rounding, from
    // losing a whole unit.
    int maxWidth = std::max(1, static_cast<int>(std::floor(rect.w / scale.x + 0.01f)));
    const Layout& layout = LayoutFor(runs, maxWidth, style.wrap);
    // Laid out at the text's own size; on a frame of density d the glyphs are rendered d times
    // larger and drawn one to one, so they are as sharp as the screen.
    const int d = target.Density();
    // At scale 1 and density 2, size 20 is rendered at 40; a texture 60 pixels wide then covers 30
    // units of the picture.
    const Vec2 perPixel{scale.x / static_cast<float>(d), scale.y / static_cast<float>(d)};
    float total = static_cast<float>(layout.height) * scale.y;
    float y = rect.y;
    // Text 40 high in a rect of 100 starts 30 down; text taller than the rect gets a negative
    // offset and spills equally over both edges.
    if (style.valign == TextVAlign::Middle)
        y += (rect.h - total) * 0.5f;
    else if (style.valign == TextVAlign::Bottom)
        y += rect.h - total;
    for (const Line& line : layout.lines) {
        float lineWidth = static_cast<float>(line.width) * scale.x;
        float x = rect.x;
        if (style.align == TextAlign::Center)
            x += (rect.w - lineWidth) * 0.5f;
        else if (style.align == TextAlign::Right)
            x += rect.w - lineWidth;
        for (const Segment& seg : line.segments) {
            // Spaces need no texture; their width is already in the x of the segments after them.
            if (AllSpace(seg.text))
                continue;
            float left = x + static_cast<float>(seg.x) * scale.x;
            float top = y + static_cast<float>(line.ascent - seg.ascent) * scale.y;
            std::uint8_t alpha = To8(seg.color.a);
            if (style.outline) {
                // About a fourteenth of the text size and at least 1: size 28 gives 2, size 20
                // gives 1.
                int o = std::max(1, static_cast<int>(std::lround(seg.size / 14.0)));
                if (SdlTexture* t = Glyphs(seg.text, seg.size * d, seg.bold, o * d)) {
                    // The outlined picture is larger by the outline on each side, so it is moved
                    // back by that much to sit around the plain text, which is drawn over it
                    // afterwards.
                    SDL_Rect dst{static_cast<int>(std::lround(left - static_cast<float>(o) * scale.x)),
                                 static_cast<int>(std::lround(top - static_cast<float>(o) * scale.y)),
                                 static_cast<int>(std::lround(static_cast<float>(t->w) * perPixel.x)),
                                 static_cast<int>(std::lround(static_cast<float>(t->h) * perPixel.y))};
                    const Color& oc = style.outlineColor;
                    SDL_SetTextureColorMod(t->get(), To8(oc.r), To8(oc.g), To8(oc.b));
                    // Multiplied by the text's own alpha, so the outline fades along with it.
                    SDL_SetTextureAlphaMod(t->get(), To8(oc.a * seg.color.a));
                    target.Copy(t->get(), nullptr, dst);
                }
            }
            if (SdlTexture* t = Glyphs(seg.text, seg.size * d, seg.bold, 0)) {
                SDL_Rect dst{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                             static_cast<int>(std::lround(static_cast<float>(t->w) * perPixel.x)),
                             static_cast<int>(std::lround(static_cast<float>(t->h) * perPixel.y))};
                SDL_SetTextureColorMod(t->get(), To8(seg.color.r), To8(seg.color.g), To8(seg.color.b));
                SDL_SetTextureAlphaMod(t->get(), alpha);
                target.Copy(t->get(), nullptr, dst);
            }
        }
        y += static_cast<float>(line.height) * scale.y;
    }
}

namespace {

// The runs with every size times factor (at least kMinSize).
std::vector<TextRun> Scaled(const std::vector<TextRun>& runs, float factor) {
    std::vector<TextRun> out = runs;
    for (TextRun& r : out)
        r.size = std::max(kMinSize, static_cast<int>(std::lround(static_cast<float>(r.size) * factor)));
    return out;
}

} // namespace

// Raises the sizes in runs towards textScale times the original, as far as rect allows. If no
// larger size fits, runs stay as they were, even when the original text overflows. The negated
// test also turns away a NaN textScale.
void TextPainter::Enlarge(std::vector<TextRun>& runs, Rect rect, Vec2 scale, bool wrap, float textScale) {
    if (runs.empty() || scale.x <= 0 || scale.y <= 0 || !(textScale > 1.0f))
        return;
    const int maxWidth = std::max(1, static_cast<int>(std::floor(rect.w / scale.x + 0.01f)));
    const int maxHeight = static_cast<int>(std::floor(rect.h / scale.y + 0.01f));
    int largest = 0;
    for (const TextRun& r : runs)
        largest = std::max(largest, r.size);
    if (largest <= 0)
        return;
    // With a largest run of 20 and a textScale of 1.5, sizes 30 down to 21 are tried.
    const int top = static_cast<int>(std::lround(static_cast<float>(largest) * textScale));

    std::string key;
    for (const TextRun& r : runs) {
        key += r.text;
        key += '\x1e';
        key += std::to_string(r.size);
        key += r.bold ? 'b' : 'r';
    }
    key += '\x1d';
    // The sign records whether the text wraps; maxWidth is at least 1, so the two cases can't
    // meet.
    key += std::to_string(wrap ? maxWidth : -maxWidth);
    key += 'x';
    key += std::to_string(maxHeight);
    key += 'x';
    key += std::to_string(top);
    int chosen = largest;
    if (const int* hit = enlarged.Find(key)) {
        chosen = *hit;
    } else {
        // Going downwards, the first size that fits is the largest one. Every run is scaled by the
        // same ratio, so runs of 20 and 10 tried at 30 become 30 and 15.
        for (int size = top; size > largest; --size) {
            const Layout& layout = LayoutFor(
                Scaled(runs, static_cast<float>(size) / static_cast<float>(largest)), maxWidth, wrap);
            // The word check is needed as well as the line check: a word broken across lines
            // leaves each line narrow enough.
            const bool fits = layout.height <= maxHeight && layout.widestWord <= maxWidth &&
                              std::all_of(layout.lines.begin(), layout.lines.end(),
                                          [&](const Line& line) { return line.width <= maxWidth; });
            if (fits) {
                chosen = size;
                break;
            }
        }
        const std::size_t bytes = 64 + key.size();
        // The original size is stored too when nothing larger fits, which spares repeating the
        // whole search.
        enlarged.Insert(std::move(key), chosen, bytes);
    }
    if (chosen != largest)
        runs = Scaled(runs, static_cast<float>(chosen) / static_cast<float>(largest));
}

Vec2 TextPainter::Extent(const std::vector<TextRun>& runs, Rect rect, Vec2 scale, bool wrap) {
    if (runs.empty() || scale.x <= 0 || scale.y <= 0)
        return {0, 0};
    const int maxWidth = std::max(1, static_cast<int>(std::floor(rect.w / scale.x + 0.01f)));
    const Layout& layout = LayoutFor(runs, maxWidth, wrap);
    // Starting from the widest word means that a word broken by wrapping is reported at its full
    // width, which can exceed the rect.
    int widest = layout.widestWord;
    for (const Line& line : layout.lines)
        widest = std::max(widest, line.width);
    return {static_cast<float>(widest) * scale.x, static_cast<float>(layout.height) * scale.y};
}

// To be called once a frame; a further cache in this class would need its own call here.
void TextPainter::EndFrame() {
    enlarged.EndFrame();
    layouts.EndFrame();
    textures.EndFrame();
}

} // namespace platform
