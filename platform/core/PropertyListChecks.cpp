#include "platform/core/PropertyListChecks.h"

#include "platform/core/PropertyList.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace plat::plistdetail {
namespace {

// Element nesting allowed in XML: the value nesting plus <plist> and the
// innermost <key> or scalar element.
constexpr size_t kMaxElementDepth = kPropertyListMaxDepth + 3;

// Binary layout: the "bplist00" header, the objects, a table of object
// offsets, and a 32-byte trailer giving the sizes of offsets and of object
// references, the object count, the top object and where the offset table
// starts. An object begins with a marker byte: its kind in the high four
// bits, a count in the low four (15: the count follows as an integer object).
class BinaryWalk {
  public:
    explicit BinaryWalk(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool run() {
        if (bytes_.size() < kBinaryMagic.size() + kTrailerSize) return false;
        const size_t trailer = bytes_.size() - kTrailerSize;
        offsetSize_ = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        uint64_t count = 0, top = 0, table = 0;
        if (!read(trailer + 8, 8, &count) || !read(trailer + 16, 8, &top) ||
            !read(trailer + 24, 8, &table)) {
            return false;
        }
        if (table < kBinaryMagic.size() || table > trailer) return false;
        if (count == 0 || count > (trailer - table) / offsetSize_) return false;
        table_ = static_cast<size_t>(table);
        count_ = static_cast<size_t>(count);
        Measure whole;
        return measure(top, 0, &whole);
    }

  private:
    static constexpr size_t kTrailerSize = 32;
    static constexpr uint8_t kIntegerKind = 0x1, kASCIIKind = 0x5, kUTF16Kind = 0x6,
                             kArrayKind = 0xA, kSetKind = 0xC, kDictionaryKind = 0xD;

    // A big-endian number of `size` bytes at `at`, inside the bytes.
    bool read(size_t at, size_t size, uint64_t* value) const {
        if (at > bytes_.size() || size > bytes_.size() - at) return false;
        *value = 0;
        for (size_t i = 0; i < size; ++i)
            *value = (*value << 8) | bytes_[at + i];
        return true;
    }

    // Where object `index` starts; it must lie between the header and the table.
    bool objectAt(uint64_t index, size_t* at) const {
        uint64_t offset = 0;
        if (index >= count_ || !read(table_ + index * offsetSize_, offsetSize_, &offset)) {
            return false;
        }
        if (offset < kBinaryMagic.size() || offset >= table_) return false;
        *at = static_cast<size_t>(offset);
        return true;
    }

    // The count of the object at `at` and where its content starts.
    bool countOf(size_t at, uint64_t* count, size_t* content) const {
        *count = bytes_[at] & 0x0f;
        *content = at + 1;
        if (*count != 0x0f) return true;
        if (*content >= table_ || (bytes_[*content] >> 4) != kIntegerKind) return false;
        const size_t width = size_t{1} << (bytes_[*content] & 0x0f);
        if (width > 8 || !read(*content + 1, width, count)) return false;
        *content += 1 + width;
        return *content <= table_;
    }

    bool isStringWithoutNul(uint64_t index) const {
        size_t at = 0;
        if (!objectAt(index, &at)) return false;
        const uint8_t kind = bytes_[at] >> 4;
        if (kind != kASCIIKind && kind != kUTF16Kind) return false;
        uint64_t length = 0;
        size_t text = 0;
        if (!countOf(at, &length, &text)) return false;
        const size_t unit = kind == kUTF16Kind ? 2 : 1;
        if (length > (table_ - text) / unit) return false;
        for (uint64_t i = 0; i < length; ++i) {
            const size_t first = text + i * unit;
            if (bytes_[first] == 0 && (unit == 1 || bytes_[first + 1] == 0)) return false;
        }
        return true;
    }

    struct Measure {
        uint64_t values = 1; // values once every reference is expanded
        size_t height = 0;   // nesting below the object
    };

    // Measures object `index` as libplist will expand it, at `depth`; false
    // past the limits or on a broken object.
    bool measure(uint64_t index, size_t depth, Measure* result) {
        if (depth > kPropertyListMaxDepth) return false;
        if (auto known = measured_.find(index); known != measured_.end()) {
            *result = known->second;
            return depth + result->height <= kPropertyListMaxDepth;
        }
        size_t at = 0;
        if (!objectAt(index, &at)) return false;
        const uint8_t kind = bytes_[at] >> 4;
        *result = Measure{};
        if (kind == kArrayKind || kind == kSetKind || kind == kDictionaryKind) {
            if (!open_.insert(index).second) return false; // holds itself
            uint64_t entries = 0;
            size_t refs = 0;
            if (!countOf(at, &entries, &refs)) return false;
            const size_t perEntry = kind == kDictionaryKind ? 2 : 1;
            if (entries > (table_ - refs) / refSize_ / perEntry) return false;
            // A dictionary's key references come first, then its values.
            const size_t firstValue = refs + (perEntry - 1) * entries * refSize_;
            for (uint64_t i = 0; i < entries; ++i) {
                uint64_t ref = 0;
                if (kind == kDictionaryKind) {
                    if (!read(refs + i * refSize_, refSize_, &ref) || !isStringWithoutNul(ref)) {
                        return false;
                    }
                    result->values += 1;
                }
                Measure child;
                if (!read(firstValue + i * refSize_, refSize_, &ref) ||
                    !measure(ref, depth + 1, &child)) {
                    return false;
                }
                result->values += child.values;
                result->height = std::max(result->height, child.height + 1);
                if (result->values > kPropertyListMaxValues) return false;
            }
            open_.erase(index);
        }
        measured_.emplace(index, *result);
        return true;
    }

    std::span<const uint8_t> bytes_;
    size_t offsetSize_ = 0, refSize_ = 0, table_ = 0, count_ = 0;
    std::unordered_map<uint64_t, Measure> measured_;
    std::unordered_set<uint64_t> open_; // containers being measured
};

} // namespace

bool binaryListIsSafe(std::span<const uint8_t> bytes) {
    return BinaryWalk(bytes).run();
}

bool isDigits(std::string_view text, bool hex) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c))
                  : std::isdigit(static_cast<unsigned char>(c)))) {
            return false;
        }
    }
    return true;
}

// Decimal (without leading zeros) or 0x-prefixed hexadecimal, with an
// optional sign, within 64 bits signed.
bool isInteger(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    if (hex) text.remove_prefix(2);
    if (!isDigits(text, hex)) return false;
    // libplist would read a leading zero as the mark of an octal number.
    if (!hex && text.size() > 1 && text[0] == '0') return false;
    uint64_t magnitude = 0;
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, hex ? 16 : 10);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    return magnitude <= limit;
}

bool isReal(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return false;
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Out of range still reads (as an infinity or zero), as other readers do.
    return (error == std::errc() || error == std::errc::result_out_of_range) &&
           end == text.data() + text.size();
}

// "2001-01-01T00:00:00Z", possibly with fractions of a second.
bool isDate(std::string_view text) {
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() < shape.size() + 1 || !text.ends_with('Z')) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
    }
    std::string_view fraction = text.substr(shape.size(), text.size() - shape.size() - 1);
    return fraction.empty() || (fraction.starts_with('.') && isDigits(fraction.substr(1), false));
}

// libplist reads the text of <integer>, <real> and <date> leniently, turning
// text that is not a number or a date into 0 or some other value; such text
// is refused here. `end` is the '>' of the start tag.
bool scalarTextIsSound(std::string_view name, bool selfClosing, std::string_view xml, size_t end) {
    const bool integer = name == "integer", real = name == "real", date = name == "date";
    if (!integer && !real && !date) return true;
    if (selfClosing || end >= xml.size()) return false;
    std::string_view text = xml.substr(end + 1, xml.find('<', end + 1) - (end + 1));
    constexpr std::string_view space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    return integer ? isInteger(text) : real ? isReal(text) : isDate(text);
}

// Counts element nesting. Comments, CDATA sections, declarations and
// processing instructions hold no elements; quoted attribute values may hold
// '>' or "/>".
bool xmlListIsSafe(std::string_view xml) {
    size_t depth = 0;
    size_t at = 0;
    auto skipPast = [&](std::string_view end) {
        size_t found = xml.find(end, at);
        at = found == std::string_view::npos ? xml.size() : found + end.size();
    };
    while ((at = xml.find('<', at)) != std::string_view::npos) {
        std::string_view rest = xml.substr(at);
        if (rest.starts_with("<!--")) {
            at += 4;
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at += 9;
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            at += 2;
            skipPast("?>");
        } else if (rest.starts_with("<!")) {
            at += 2;
            skipPast(">");
        } else if (rest.starts_with("</")) {
            if (depth > 0) --depth;
            at += 2;
            skipPast(">");
        } else {
            // A start tag: find its end outside quotes.
            char quote = 0;
            size_t end = at + 1;
            for (; end < xml.size(); ++end) {
                const char c = xml[end];
                if (quote != 0) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool selfClosing = end < xml.size() && xml[end - 1] == '/';
            if (!selfClosing && ++depth > kMaxElementDepth) return false;
            const size_t nameEnd = xml.find_first_of(" \t\r\n/>", at + 1);
            const std::string_view name = xml.substr(at + 1, nameEnd - (at + 1));
            at = end;
            if (!scalarTextIsSound(name, selfClosing, xml, end)) return false;
        }
    }
    return true;
}

} // namespace plat::plistdetail
