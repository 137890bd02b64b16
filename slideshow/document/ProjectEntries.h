#pragma once
// The value codecs of a project file's entries: a page entry is the
// picture's path, a comma and ten slide numbers; a sound entry is the
// escaped sound path, a comma and four numbers.

#include "interface/slideshows/BackgroundColors.h"
#include "interface/slideshows/RSlideShowDocument.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Pictorion {

// The background sound's play range, as fractions of its length.
struct BackgroundSoundSettings {
    float start = 0.0f;
    float stop = 1.0f;
    uint16_t looped = 1;
    float fadeOutStart = 1.0f;

    // "%2.2f,%2.2f,%u,%2.2f".
    std::string Format() const;
    // Scans "%f,%f,%u,%f,"; the settings change only when all four are there.
    void Parse(std::string_view text);
};

// The ten numbers of a page entry after its path.
std::string FormatSlideSettings(const SlideSettings& settings);
// The numbers after the path; fields that are absent keep flag A 1, flag B
// 1, the advance flag 0 and every other field 0.
SlideSettings ParseSlideSettings(std::string_view numbers);

// The path as a page entry writes it: a path holding a comma, CR or LF has
// those and "%" escaped (%2C, %0D, %0A, %25), so that its slide survives a
// reload; other paths are written as they are.
std::string EscapePagePath(std::string_view path);
// The other way: only a path holding %2C, %0D or %0A is unescaped.
std::string UnescapePagePath(std::string_view stored);

// A page entry: the path (at most maxPath bytes) and its settings; a value
// without a comma is all path with the default settings.
void ParsePageEntry(std::string_view value, std::string* path, SlideSettings* settings,
                    size_t maxPath = 2049);

// A sound path percent-escaped as in a URL (every comma too, blanks kept);
// false when it cannot be escaped (an empty or a NUL-holding path).
bool EscapeSoundPath(std::string_view path, std::string* out);
// 0 with the path and settings; 0 and an empty path for an empty entry; 1
// when the path does not fit maxPath or cannot be unescaped.
int32_t ParseBackgroundSoundEntry(std::string_view value, std::string* path,
                                  BackgroundSoundSettings* settings, size_t maxPath = 2049);

} // namespace Pictorion
