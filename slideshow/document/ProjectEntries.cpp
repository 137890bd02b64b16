/*
 * Turns the entries of a project file into paths and settings and back, without any state of its
 * own. An entry is split at its first comma, which works because both escapers replace the commas
 * inside a path. Page paths are escaped just when they hold a separator, while sound paths go
 * through URL-like escaping, so the two kinds must be decoded by their own functions. The number
 * formats and the scans mirror each other field by field and have to be changed together.
 */
#include "slideshow/document/ProjectEntries.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Pictorion {

namespace {

// The result is -1 for a character that is no hex digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes an unsigned byte so that values from 0x80 up index the digits correctly. A comma, 0x2C,
// becomes "%2C".
void appendEscape(std::string& out, unsigned char c) {
    static const char* digits = "0123456789ABCDEF";
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 15];
}

// Every %XX replaced; false for a broken escape.
bool unescapeAll(std::string_view text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        // Two characters must follow the percent sign: in "a%2", i is 1 and 1 + 2 reaches the size
        // 3, so the text is refused.
        if (i + 2 >= text.size()) return false;
        const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        const char c = char(hi * 16 + lo);
        // An escaped NUL would cut the path short wherever it is used as a C string.
        if (c == '\0') return false;
        *out += c;
        // Skips the two digits; the loop's own step passes the last of the three characters.
        i += 2;
    }
    return true;
}

bool containsCaseless(std::string_view text, std::string_view what) {
    // The casts matter because toupper is undefined for negative char values, which bytes from
    // 0x80 up can be.
    return std::search(text.begin(), text.end(), what.begin(), what.end(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           }) != text.end();
}

} // namespace

// ---- the background sound ----

std::string BackgroundSoundSettings::Format() const {
    char text[128];
    // Two decimals are kept, so 0.333 is stored as "0.33" and comes back as that.
    std::snprintf(text, sizeof text, "%2.2f%c%2.2f%c%u%c%2.2f", double(start), ',', double(stop),
                  ',', unsigned(looped), ',', double(fadeOutStart));
    return text;
}

void BackgroundSoundSettings::Parse(std::string_view text) {
    // A string_view need not end in NUL, which sscanf relies on.
    const std::string copy(text);
    float a = 0, b = 0, d = 0;
    unsigned c = 0;
    // The count is complete once the fourth number is read, so the comma closing the format may be
    // absent. "0.25,0.75" yields 2 and changes nothing.
    if (std::sscanf(copy.c_str(), "%f,%f,%u,%f,", &a, &b, &c, &d) == 4) {
        start = a;
        stop = b;
        looped = uint16_t(c);
        fadeOutStart = d;
    }
}

// ---- the slide settings ----

std::string FormatSlideSettings(const SlideSettings& s) {
    // Converting a negative float to unsigned is undefined, so it is raised to 0 first.
    const float interval = std::max(0.0f, s.interval);
    unsigned whole = unsigned(interval);
    // The whole-number field is at least 1: an interval of 0.4 is written as 1 here and as "0.4"
    // in the eighth field.
    if (whole == 0) whole = 1;
    // Negative values pass through as 16-bit patterns: -1 is written as 65535 and the cast in
    // ParseSlideSettings makes it -1 again.
    const unsigned effect = uint16_t(s.transitionEffect);
    // Effect 30 appears as 4 in the fifth field and as 30 in the ninth. The parser prefers the
    // ninth, so nothing is lost on reload.
    const unsigned older = effect == 30 ? 4 : effect;
    char text[160];
    std::snprintf(text, sizeof text, "%u%c%u%c%u%c%u%c%u%c%u%c%u%c%2.1f%c%u%c%u", unsigned(s.flagA),
                  ',', unsigned(s.flagB), ',', whole, ',', unsigned(s.advanceFlag), ',', older, ',',
                  unsigned(uint16_t(s.transitionSound)), ',', unsigned(s.extraValue), ',',
                  double(s.interval), ',', effect, ',', unsigned(uint16_t(s.transitionSound)));
    return text;
}

SlideSettings ParseSlideSettings(std::string_view numbers) {
    const std::string copy(numbers);
    // Preset with the values of absent fields, since sscanf stops at the first mismatch and leaves
    // the rest alone. f[7] stays unused because the eighth field is the float interval.
    unsigned f[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    float interval = 0.0f;
    std::sscanf(copy.c_str(), "%u,%u,%u,%u,%u,%u,%u,%f,%u,%u,", &f[0], &f[1], &f[2], &f[3], &f[4],
                &f[5], &f[6], &interval, &f[8], &f[9]);
    SlideSettings s;
    s.flagA = uint16_t(f[0]);
    s.flagB = uint16_t(f[1]);
    s.advanceFlag = uint8_t(f[3]);
    s.extraValue = uint16_t(f[6]);
    // A zero or absent decimal interval falls back on the whole number in the third field.
    s.interval = interval == 0.0f ? float(f[2]) : interval;
    // The later field wins when it is not zero; text that ends after seven numbers is served by
    // the fifth and sixth.
    s.transitionEffect = int16_t(f[8] ? f[8] : f[4]);
    s.transitionSound = int16_t(f[9] ? f[9] : f[5]);
    return s;
}

std::string EscapePagePath(std::string_view path) {
    // A percent sign alone does not trigger escaping: "50%.jpg" stays as it is, while "50%,a.jpg"
    // becomes "50%25%2Ca.jpg".
    if (path.find_first_of(",\r\n") == std::string_view::npos) return std::string(path);
    std::string out;
    for (char c : path) {
        if (c == ',' || c == '\r' || c == '\n' || c == '%') appendEscape(out, static_cast<unsigned char>(c));
        else out += c;
    }
    return out;
}

std::string UnescapePagePath(std::string_view stored) {
    if (!containsCaseless(stored, "%2C") && !containsCaseless(stored, "%0D") &&
        !containsCaseless(stored, "%0A"))
        return std::string(stored);
    std::string out;
    // A path with a broken escape is kept as stored rather than lost.
    return unescapeAll(stored, &out) ? out : std::string(stored);
}

void ParsePageEntry(std::string_view value, std::string* path, SlideSettings* settings,
                    size_t maxPath) {
    const size_t comma = value.find(',');
    std::string_view stored = value.substr(0, comma);
    // The cut comes before unescaping, so the limit counts stored bytes. Sound entries measure the
    // decoded path and fail instead of being cut.
    if (stored.size() > maxPath) stored = stored.substr(0, maxPath);
    if (path) *path = UnescapePagePath(stored);
    if (settings)
        *settings = comma == std::string_view::npos ? SlideSettings{}
                                                     : ParseSlideSettings(value.substr(comma + 1));
}

bool EscapeSoundPath(std::string_view path, std::string* out) {
    if (!out || path.empty()) return false;
    out->clear();
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0) return false;
        // Bytes outside printable ASCII and the listed characters are escaped: "My Song,1.wav"
        // becomes "My Song%2C1.wav". The comma has to stay in the list, as it separates the path
        // from the numbers.
        const bool plain = c == ' ' || (c > 0x20 && c < 0x7F && !std::strchr("\"%<>\\^`{|},#", c));
        if (plain) *out += ch;
        else appendEscape(*out, c);
    }
    return true;
}

int32_t ParseBackgroundSoundEntry(std::string_view value, std::string* path,
                                  BackgroundSoundSettings* settings, size_t maxPath) {
    const size_t comma = value.find(',');
    const std::string_view stored = value.substr(0, comma);
    BackgroundSoundSettings s;
    if (comma != std::string_view::npos) s.Parse(value.substr(comma + 1));
    // The settings are delivered and the path is cleared before the path is decoded, so a result
    // of 1 comes with valid settings and an empty path.
    if (settings) *settings = s;
    if (path) path->clear();
    if (stored.empty()) return 0;
    std::string plain;
    if (!unescapeAll(stored, &plain) || plain.size() > maxPath) return 1;
    if (path) *path = std::move(plain);
    return 0;
}

} // namespace Pictorion
