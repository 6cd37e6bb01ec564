/*
 * Writes texts and colours as JSON, and reads JSON values into typed fields with strict checks.
 * JsonReader is a cursor over the text: Next tells the kind of the coming value without consuming
 * it, and the Read functions then move past it. Each ReadValue overload follows that order, so a
 * value of the wrong kind can still be described in the error. Every failure is thrown as a
 * FieldError, with the field's path, or with an empty one when the text itself is not valid JSON.
 */
#include "state/record_json.h"

#include <algorithm>
#include <system_error>

namespace record_json {

// Copies stretches of plain characters in one go and stops only at those that need an escape. For
// a"b it appends a, then the escaped quote, then b after the loop.
void WriteText(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so the bytes of a UTF-8 sequence (0x80 and up) count as plain; as negative
        // chars they would fall below 0x20 and be escaped one by one.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

// Clamps first, so that a channel outside 0 to 1 cannot overflow the byte, then rounds: 0.5 gives
// 127.5 and so 128. Reading divides by 255, and writing that again gives the same byte.
static std::uint8_t ToByte(float channel) {
    float scaled = std::round(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
    return static_cast<std::uint8_t>(scaled);
}

void WriteColor(std::string& out, const platform::Color& color) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char text[10] = {'#'};
    const std::uint8_t channels[] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (int i = 0; i < 4; ++i) {
        // Channel i fills places 1 + 2i and 2 + 2i behind the '#': green (i = 1) goes to 3 and 4.
        // Nine characters are used in all.
        text[1 + 2 * i] = kHex[channels[i] >> 4];
        text[2 + 2 * i] = kHex[channels[i] & 0xF];
    }
    WriteText(out, std::string_view(text, 9));
}

// Walks up the parent links and builds the text on the way back: a key adds ".cash", a list entry
// "[2]". The root has no parent and may have no key, in which case the first key gets no leading
// dot.
std::string Path::Text() const {
    if (!parent)
        return key ? key : "";
    std::string above = parent->Text();
    if (key)
        return above.empty() ? std::string(key) : above + "." + key;
    return above + "[" + std::to_string(index) + "]";
}

// ---------------------------------------------------------------------------------------------
// JsonReader

void JsonReader::Syntax(const std::string& what) const {
    // The position is worked out only now, by recounting from the start, so normal reading need
    // not track lines. Line and column start at 1, and the column counts bytes, not characters.
    int line = 1;
    const char* lineStart = begin;
    for (const char* q = begin; q < p; ++q)
        if (*q == '\n')
            ++line, lineStart = q + 1;
    throw FieldError{"", "is not valid JSON: parse error at line " + std::to_string(line) + ", column " +
                             std::to_string(p - lineStart + 1) + ": " + what};
}

void JsonReader::SkipSpace() {
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
        ++p;
}

void JsonReader::Expect(char c, const char* what) {
    SkipSpace();
    if (p == end || *p != c)
        Syntax(p == end ? std::string(what) + " but the text ends" : what);
    ++p;
}

// Skips white space and judges by the first character, leaving p on it. Calling it again is
// harmless, and the matching Read function must follow to get past the value.
JsonReader::Kind JsonReader::Next() {
    SkipSpace();
    if (p == end)
        Syntax("unexpected end of text");
    // A word is only taken for null or a boolean when it is spelt out, so a text that is not
    // JSON at all is told as such, not as a value of the wrong kind.
    auto spelt = [this](std::string_view word) {
        // Compares the prefix only: "nullx" passes as null here, and the stray x fails at the next
        // expected comma, bracket or end.
        return static_cast<std::size_t>(end - p) >= word.size() && std::string_view(p, word.size()) == word;
    };
    switch (*p) {
    case 'n':
        if (!spelt("null"))
            Syntax(std::string("unexpected character '") + *p + "'");
        return Kind::Null;
    case 't':
    case 'f':
        if (!spelt(*p == 't' ? "true" : "false"))
            Syntax(std::string("unexpected character '") + *p + "'");
        return Kind::Boolean;
    case '"':
        return Kind::String;
    case '[':
        return Kind::Array;
    case '{':
        return Kind::Object;
    default:
        if (*p == '-' || (*p >= '0' && *p <= '9'))
            return Kind::Number;
        Syntax(std::string("unexpected character '") + *p + "'");
    }
}

// Names the coming value for an error message without consuming it. If what stands there is not
// JSON at all, Next throws a syntax error instead.
std::string JsonReader::Describe() {
    switch (Next()) {
    case Kind::Null:
        return "null";
    case Kind::Boolean:
        return "a boolean";
    case Kind::String:
        return "a text";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    case Kind::Number:
        break;
    }
    // A rough scan for a point or exponent, not a grammar check; 3.0 is called fractional here as
    // well.
    for (const char* q = p; q < end && (*q == '-' || *q == '+' || *q == '.' || *q == 'e' || *q == 'E' ||
                                        (*q >= '0' && *q <= '9'));
         ++q)
        if (*q == '.' || *q == 'e' || *q == 'E')
            return "a fractional number";
    return "a number";
}

void JsonReader::ReadNull() {
    SkipSpace();
    if (end - p < 4 || std::string_view(p, 4) != "null")
        Syntax("expected null");
    p += 4;
}

bool JsonReader::ReadBool() {
    SkipSpace();
    if (end - p >= 4 && std::string_view(p, 4) == "true") {
        p += 4;
        return true;
    }
    if (end - p >= 5 && std::string_view(p, 5) == "false") {
        p += 5;
        return false;
    }
    Syntax("expected true or false");
}

std::string_view JsonReader::ReadNumber(bool& integral) {
    SkipSpace();
    const char* start = p;
    auto digits = [&] {
        const char* from = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        return p > from;
    };
    if (p < end && *p == '-')
        ++p;
    // A leading zero must stand alone. Of 012 only the 0 is taken, and the rest fails as
    // unexpected text after the value.
    if (p < end && *p == '0')
        ++p;
    else if (!digits())
        Syntax("bad number");
    integral = true;
    if (p < end && *p == '.') {
        ++p;
        integral = false;
        if (!digits())
            Syntax("bad number: no digits after the point");
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        integral = false;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (!digits())
            Syntax("bad number: no digits in the exponent");
    }
    return std::string_view(start, static_cast<std::size_t>(p - start));
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Encodes one code point in one to four bytes: 0xE9 becomes C3 A9. ReadString rejects lone
// surrogates and joins pairs beforehand, so the value is at most 0x10FFFF and four bytes suffice.
static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void JsonReader::ReadString(std::string& out) {
    Expect('"', "expected a text in quotes");
    // Callers reuse one buffer, as NextMember does for keys, so the old content has to go.
    out.clear();
    auto hex4 = [&]() -> std::uint32_t {
        if (end - p < 4)
            Syntax("bad \\u escape");
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            int d = HexDigit(p[i]);
            if (d < 0)
                Syntax("bad \\u escape");
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        p += 4;
        return v;
    };
    for (;;) {
        // Takes everything up to a quote, backslash or control character in one append. Bytes from
        // 0x80 up are copied as they are, with no check that they form valid UTF-8.
        const char* run = p;
        while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
            ++p;
        out.append(run, p);
        if (p == end)
            Syntax("a text is not closed");
        char c = *p++;
        if (c == '"')
            return;
        if (c != '\\') {
            // Steps back so that the reported column is that of the offending character.
            --p;
            Syntax("control character in a text");
        }
        if (p == end)
            Syntax("a text is not closed");
        switch (char e = *p++) {
        case '"':
        case '\\':
        case '/':
            out += e;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            std::uint32_t cp = hex4();
            // Characters above 0xFFFF arrive as two escapes, a high surrogate and then a low one,
            // each carrying ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
                    Syntax("bad \\u escape: a lone surrogate");
                p += 2;
                std::uint32_t low = hex4();
                if (low < 0xDC00 || low > 0xDFFF)
                    Syntax("bad \\u escape: a lone surrogate");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                Syntax("bad \\u escape: a lone surrogate");
            }
            AppendUtf8(out, cp);
            break;
        }
        default:
            p -= 1;
            Syntax("bad escape in a text");
        }
    }
}

// Records nest a few levels; far deeper text is not a save and must not exhaust the stack.
constexpr int kMaxDepth = 256;

// Raises depth, which NextMember lowers on meeting the closing brace, so a caller has to loop
// until that returns false. The 257th open level is refused.
void JsonReader::BeginObject() {
    Expect('{', "expected '{'");
    if (++depth > kMaxDepth)
        Syntax("nested too deeply");
}

// first belongs to the caller and must start as true for each object. On true, p stands before the
// member's value, which has to be read or skipped before the next call.
bool JsonReader::NextMember(bool& first, std::string& key) {
    SkipSpace();
    if (p < end && *p == '}' && first) {
        ++p;
        --depth;
        return false;
    }
    if (!first) {
        if (p < end && *p == '}') {
            ++p;
            --depth;
            return false;
        }
        Expect(',', "expected ',' or '}'");
        SkipSpace();
    }
    // Past a comma a key is required, so the trailing comma in {"a":1,} is an error.
    first = false;
    if (p == end || *p != '"')
        Syntax("expected a key in quotes");
    ReadString(key);
    Expect(':', "expected ':' after a key");
    return true;
}

void JsonReader::BeginArray() {
    Expect('[', "expected '['");
    if (++depth > kMaxDepth)
        Syntax("nested too deeply");
}

// Works like NextMember, without the key. In [1,] the comma is consumed and true returned; the
// error then comes from Next, which finds ']' where a value should begin.
bool JsonReader::NextElement(bool& first) {
    SkipSpace();
    if (p < end && *p == ']') {
        ++p;
        --depth;
        return false;
    }
    if (!first)
        Expect(',', "expected ',' or ']'");
    first = false;
    return true;
}

// Passes over a value nobody wants, yet parses it in full, so broken JSON inside it still makes
// the text unreadable. The recursion is bounded by the depth limit in BeginArray and BeginObject.
void JsonReader::SkipValue() {
    switch (Next()) {
    case Kind::Null:
        ReadNull();
        break;
    case Kind::Boolean:
        ReadBool();
        break;
    case Kind::Number: {
        bool integral;
        ReadNumber(integral);
        break;
    }
    case Kind::String: {
        std::string ignored;
        ReadString(ignored);
        break;
    }
    case Kind::Array: {
        BeginArray();
        bool first = true;
        while (NextElement(first))
            SkipValue();
        break;
    }
    case Kind::Object: {
        BeginObject();
        bool first = true;
        std::string key;
        while (NextMember(first, key))
            SkipValue();
        break;
    }
    }
}

void JsonReader::Finish() {
    SkipSpace();
    if (p != end)
        Syntax("unexpected text after the end");
}

// ---------------------------------------------------------------------------------------------
// Values

void Mistyped(JsonReader& in, const Path& path, const char* wanted) {
    // Must run before the value is consumed, because Describe looks at whatever stands at the
    // cursor.
    throw FieldError{path.Text(), std::string("must be ") + wanted + ", not " + in.Describe()};
}

static bool ParseDouble(std::string_view text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both tests are needed: the first catches values too large for a double, such as 1e999, the
    // second any characters left over.
    return ec == std::errc() && ptr == text.data() + text.size();
}

void ReadValue(JsonReader& in, const Path& path, ReadMode, int& out) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    if (in.Next() != JsonReader::Kind::Number)
        Mistyped(in, path, "a whole number");
    bool integral = false;
    std::string_view text = in.ReadNumber(integral);
    if (integral) {
        // Wider than int, so 3000000000 parses and is then refused by the range test; digits too
        // many even for this type fail in from_chars.
        long long v = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || v < kMin || v > kMax)
            throw FieldError{path.Text(), "is out of range for a whole number"};
        out = static_cast<int>(v);
        return;
    }
    // 3.0 is a whole number however it was spelled; 3.5 is not.
    double v = 0;
    if (!ParseDouble(text, v))
        throw FieldError{path.Text(), "is out of range for a whole number"};
    if (v != std::floor(v))
        throw FieldError{path.Text(), "must be a whole number, not a fractional number"};
    // Has to come before the cast, since converting a double that does not fit an int is
    // undefined.
    if (v < kMin || v > kMax)
        throw FieldError{path.Text(), "is out of range for a whole number"};
    out = static_cast<int>(v);
}

void ReadValue(JsonReader& in, const Path& path, ReadMode, double& out) {
    JsonReader::Kind kind = in.Next();
    if (kind == JsonReader::Kind::Number) {
        bool integral = false;
        if (!ParseDouble(in.ReadNumber(integral), out))
            throw FieldError{path.Text(), "is out of range for a number"};
        return;
    }
    // JSON has no literal for these three values, so they travel as texts; any other text is an
    // error, even one like "12".
    if (kind == JsonReader::Kind::String) {
        std::string s;
        in.ReadString(s);
        if (s == "Infinity")
            out = std::numeric_limits<double>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<double>::infinity();
        else if (s == "NaN")
            out = std::numeric_limits<double>::quiet_NaN();
        else
            throw FieldError{path.Text(), "must be a number, not a text"};
        return;
    }
    Mistyped(in, path, "a number");
}

// Reads as a double first, so a finite value too large for a float, such as 1e39, is reported and
// not narrowed. Infinities and NaN skip that test and carry over.
void ReadValue(JsonReader& in, const Path& path, ReadMode mode, float& out) {
    double v = 0;
    ReadValue(in, path, mode, v);
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        throw FieldError{path.Text(), "is out of range for a single-precision number"};
    out = static_cast<float>(v);
}

void ReadValue(JsonReader& in, const Path& path, ReadMode, bool& out) {
    if (in.Next() != JsonReader::Kind::Boolean)
        Mistyped(in, path, "true or false");
    out = in.ReadBool();
}

void ReadValue(JsonReader& in, const Path& path, ReadMode, std::string& out) {
    if (in.Next() != JsonReader::Kind::String)
        Mistyped(in, path, "a text");
    in.ReadString(out);
}

void ReadValue(JsonReader& in, const Path& path, ReadMode, platform::Color& out) {
    if (in.Next() != JsonReader::Kind::String)
        Mistyped(in, path, "a colour text \"#RRGGBBAA\"");
    std::string s;
    in.ReadString(s);
    std::uint8_t channels[4] = {};
    // The length is settled before any digit is looked at; the loop runs only while ok holds, so
    // its indices, at most 8, stay inside the text.
    bool ok = s.size() == 9 && s[0] == '#';
    for (int i = 0; ok && i < 4; ++i) {
        int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
        ok = hi >= 0 && lo >= 0;
        // With a bad digit this byte is meaningless, but ok is then false and the throw below
        // comes before out is touched.
        channels[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    if (!ok)
        throw FieldError{path.Text(), "must be a colour text \"#RRGGBBAA\", not \"" + s + "\""};
    out = platform::Color{channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f,
                          channels[3] / 255.0f};
}

} // namespace record_json
