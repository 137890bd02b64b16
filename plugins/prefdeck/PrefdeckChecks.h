#pragma once
// The preferences window's small rules: the interval field's number
// check, the font images' checks and their place in a pop-up item, the
// frames of the busy indicator's strip, and the comparison of versions.

#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace prefdeck {

// Why typed text was refused; None: accepted.
enum class NumberRefusal { None, TooLarge, DoubleDots, Precision, Symbols };
// `separator` is the user's decimal separator.
NumberRefusal checkNumberText(std::string_view text, unsigned maxLength, unsigned precision,
                              std::string_view separator);
// The reasons' texts ("Too large." ...); empty for None.
const char* refusalReason(NumberRefusal refusal);

// A font image's row bytes: 4 × width rounded up to 16.
size_t fontImageRowBytes(int64_t width);
// Whether an entry's data covers the image: sides 1–4096 and at least the
// rows' bytes.
bool fontImageFits(int64_t width, int64_t height, size_t dataSize);

// Where an image-only item's image goes in a control of the size.
struct ItemRect {
    int x, y, width, height;
    bool operator==(const ItemRect&) const = default;
};
ItemRect imageRectForBounds(int controlWidth, int controlHeight, int imageWidth, int imageHeight);

// The busy indicator's frames: a strip of square frames side by side.
class ChasingFrames {
  public:
    ChasingFrames(int stripWidth, int stripHeight);
    int count() const { return count_; }
    int side() const { return side_; }
    // The frame the next redraw shows: after the last, frame 0 twice.
    int next();
    void reset() { shift_ = 0; }

  private:
    int side_ = 0, count_ = 0, shift_ = 0;
};

// A packed release number as text ("1.2.3b4"); other text unchanged.
std::string VersionNumberToString(const plat::ValueRef& value);
// -1 when the installed version is older than the update, 0 the same, 1
// newer; digit runs compare as numbers.
int CompareVersionStrings(const plat::ValueRef& installed, const plat::ValueRef& update,
                          bool asRelease);

} // namespace prefdeck
