#include "platform/core/PropertyList.h"

#include "platform/core/SafeFile.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

namespace plat {
namespace {

constexpr std::string_view kBinaryMagic = "bplist00";

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T> using Malloced = std::unique_ptr<T, MallocFree>;

// ---- Binary lists: a check before libplist sees them ------------------------

// libplist aborts (by assertion) on a binary dictionary whose key is not a
// string or holds U+0000, so those are found here first. The layout: the
// "bplist00" header, the objects, a table of object offsets, and a 32-byte
// trailer giving the sizes of offsets and object references, the object
// count, the top object and where the offset table starts. Objects begin with
// a marker byte: kind in the high four bits, a count in the low four (15: the
// count follows as an integer object).
class BinaryKeyCheck {
  public:
    explicit BinaryKeyCheck(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool keysAreStrings() {
        if (bytes_.size() < kBinaryMagic.size() + kTrailerSize) return false;
        const size_t trailer = bytes_.size() - kTrailerSize;
        offsetSize_ = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        uint64_t count = 0, table = 0;
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (!read(trailer + 8, 8, &count) || !read(trailer + 24, 8, &table)) return false;
        if (table < kBinaryMagic.size() || table > trailer) return false;
        if (count == 0 || count > (trailer - table) / offsetSize_) return false;
        table_ = static_cast<size_t>(table);
        count_ = static_cast<size_t>(count);

        for (size_t i = 0; i < count_; ++i) {
            size_t at = 0;
            if (!objectAt(i, &at)) return false;
            if ((bytes_[at] >> 4) == kDictionaryKind && !dictionaryKeysAreStrings(at)) return false;
        }
        return true;
    }

  private:
    static constexpr size_t kTrailerSize = 32;
    static constexpr uint8_t kIntegerKind = 0x1, kASCIIKind = 0x5, kUTF16Kind = 0x6,
                             kDictionaryKind = 0xD;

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

    bool dictionaryKeysAreStrings(size_t at) const {
        uint64_t entries = 0;
        size_t refs = 0;
        if (!countOf(at, &entries, &refs)) return false;
        if (entries > (table_ - refs) / refSize_ / 2) return false;
        for (uint64_t k = 0; k < entries; ++k) {
            uint64_t ref = 0;
            size_t key = 0;
            if (!read(refs + k * refSize_, refSize_, &ref) || !objectAt(ref, &key)) return false;
            if (!isStringWithoutNul(key)) return false;
        }
        return true;
    }

    bool isStringWithoutNul(size_t at) const {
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

    std::span<const uint8_t> bytes_;
    size_t offsetSize_ = 0, refSize_ = 0, table_ = 0, count_ = 0;
};

// ---- Reading: libplist's tree to values -------------------------------------

// Keys are kept as valid UTF-8 so that they compare and write back cleanly.
std::string cleanKey(const char* key) {
    return String::fromUTF8(key).utf8();
}

// libplist reports a date as whole seconds cut toward zero plus the size of
// the fraction in microseconds, so the fraction takes the seconds' sign. (A
// date less than a second before 2001 therefore reads as the same distance
// after it.)
Date dateFromNode(plist_t node) {
    int32_t seconds = 0;
    int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    double fraction = static_cast<double>(micros) / 1e6;
    return Date{seconds < 0 ? seconds - fraction : seconds + fraction};
}

ValueRef valueFromNode(plist_t node, size_t depth) {
    if (node == nullptr || depth > kPropertyListMaxDepth) return nullptr;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value::boolean(flag != 0);
    }
    case PLIST_UINT: {
        // Integers are held as 64-bit two's complement.
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        return Value::integer(static_cast<int64_t>(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return Value::real(number);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        if (text == nullptr) return Value::string(std::string_view());
        return Value::string(std::string_view(text, static_cast<size_t>(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        if (bytes == nullptr || length == 0) return Value::data({});
        auto* begin = reinterpret_cast<const uint8_t*>(bytes);
        return Value::data(Data(begin, begin + length));
    }
    case PLIST_DATE:
        return Value::date(dateFromNode(node));
    case PLIST_ARRAY: {
        Array items;
        uint32_t count = plist_array_get_size(node);
        items.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            ValueRef item = valueFromNode(plist_array_get_item(node, i), depth + 1);
            if (!item) return nullptr;
            items.push_back(std::move(item));
        }
        return Value::array(std::move(items));
    }
    case PLIST_DICT: {
        Dictionary entries;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        Malloced<void> iterOwner(iter);
        for (;;) {
            // The key is fetched apart from the value: a binary list may use
            // any object as a key, and libplist asserts when asked for the
            // text of a key that is not a string.
            plist_t child = nullptr;
            plist_dict_next_item(node, iter, nullptr, &child);
            if (child == nullptr) break;
            plist_t keyNode = plist_dict_item_get_key(child);
            if (keyNode == nullptr || plist_get_node_type(keyNode) != PLIST_KEY) return nullptr;
            char* rawKey = nullptr;
            plist_get_key_val(keyNode, &rawKey);
            Malloced<char> key(rawKey);
            if (key == nullptr) return nullptr;
            ValueRef item = valueFromNode(child, depth + 1);
            if (!item) return nullptr;
            // A key given twice keeps its last value.
            entries.insert_or_assign(cleanKey(key.get()), std::move(item));
        }
        return Value::dictionary(std::move(entries));
    }
    default:
        // Keyed-archive UIDs and stray keys are not values of ours.
        return nullptr;
    }
}

// ---- Writing: values to libplist's tree -------------------------------------

bool hasNul(const String& text) {
    return text.units().find(u'\0') != std::u16string::npos;
}

PlistNode dateNode(Date when, PropertyListFormat format) {
    if (!std::isfinite(when.seconds)) return nullptr;
    double whole = std::floor(when.seconds);
    if (whole < std::numeric_limits<int32_t>::min() ||
        whole > std::numeric_limits<int32_t>::max()) {
        return nullptr;
    }
    auto seconds = static_cast<int64_t>(whole);
    int64_t micros = 0;
    if (format == PropertyListFormat::Binary) {
        micros = std::llround((when.seconds - whole) * 1e6);
        if (micros >= 1000000) {
            micros -= 1000000;
            ++seconds;
        }
        if (seconds > std::numeric_limits<int32_t>::max()) return nullptr;
    }
    // libplist adds the non-negative microseconds to the seconds, so a date
    // before 2001 is stored correctly as floor + fraction.
    return PlistNode(plist_new_date(static_cast<int32_t>(seconds), static_cast<int32_t>(micros)));
}

PlistNode nodeFromValue(const Value& value, PropertyListFormat format, size_t depth) {
    if (depth > kPropertyListMaxDepth) return nullptr;
    switch (value.kind()) {
    case ValueKind::String: {
        const String& text = **value.asString();
        if (hasNul(text)) return nullptr;
        return PlistNode(plist_new_string(text.utf8().c_str()));
    }
    case ValueKind::Integer:
        return PlistNode(plist_new_uint(static_cast<uint64_t>(*value.asInteger())));
    case ValueKind::Real:
        return PlistNode(plist_new_real(*value.asReal()));
    case ValueKind::Boolean:
        return PlistNode(plist_new_bool(*value.asBoolean() ? 1 : 0));
    case ValueKind::Data: {
        const Data& bytes = *value.asData();
        return PlistNode(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case ValueKind::Date:
        return dateNode(*value.asDate(), format);
    case ValueKind::Array: {
        const Array& items = *value.asArray();
        if (items.size() > std::numeric_limits<uint32_t>::max()) return nullptr;
        PlistNode node(plist_new_array());
        for (const ValueRef& item : items) {
            if (!item) return nullptr;
            PlistNode child = nodeFromValue(*item, format, depth + 1);
            if (!child) return nullptr;
            plist_array_append_item(node.get(), child.release());
        }
        return node;
    }
    case ValueKind::Dictionary: {
        PlistNode node(plist_new_dict());
        for (const auto& [key, item] : *value.asDictionary()) {
            if (!item || key.find('\0') != std::string::npos) return nullptr;
            PlistNode child = nodeFromValue(*item, format, depth + 1);
            if (!child) return nullptr;
            plist_dict_set_item(node.get(), key.c_str(), child.release());
        }
        return node;
    }
    }
    return nullptr;
}

} // namespace

PropertyListRead readPropertyList(std::span<const uint8_t> bytes) {
    PropertyListRead result;
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        result.status = kStatusMemory;
        return result;
    }
    const char* text = reinterpret_cast<const char*>(bytes.data());
    const auto length = static_cast<uint32_t>(bytes.size());
    bool binary = bytes.size() >= kBinaryMagic.size() &&
                  std::memcmp(text, kBinaryMagic.data(), kBinaryMagic.size()) == 0;
    result.format = binary ? PropertyListFormat::Binary : PropertyListFormat::XML;

    plist_t root = nullptr;
    if (length > 0) {
        if (binary) {
            if (!BinaryKeyCheck(bytes).keysAreStrings()) {
                result.status = kStatusPropertyListCorrupt;
                return result;
            }
            plist_from_bin(text, length, &root);
        } else {
            plist_from_xml(text, length, &root);
        }
    }
    PlistNode owner(root);
    result.value = valueFromNode(root, 0);
    if (!result.value) result.status = kStatusPropertyListCorrupt;
    return result;
}

PropertyListRead readPropertyListFile(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    Status status = readWholeFile(path, kPropertyListMaxFileBytes, &bytes);
    if (status != kStatusOK) {
        PropertyListRead result;
        result.status = status;
        return result;
    }
    return readPropertyList(bytes);
}

Status writePropertyList(const Value& value, PropertyListFormat format,
                         std::vector<uint8_t>* bytes) {
    PlistNode root = nodeFromValue(value, format, 0);
    if (!root) return kStatusParam;

    char* out = nullptr;
    uint32_t length = 0;
    if (format == PropertyListFormat::Binary) {
        plist_to_bin(root.get(), &out, &length);
    } else {
        plist_to_xml(root.get(), &out, &length);
    }
    if (out == nullptr) return kStatusParam;
    bytes->assign(reinterpret_cast<uint8_t*>(out), reinterpret_cast<uint8_t*>(out) + length);
    if (format == PropertyListFormat::Binary) {
        plist_to_bin_free(out);
    } else {
        plist_to_xml_free(out);
    }
    return kStatusOK;
}

Status writePropertyListFile(const Value& value, PropertyListFormat format,
                             const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    Status status = writePropertyList(value, format, &bytes);
    if (status != kStatusOK) return status;
    return writeFileSafely(path, bytes);
}

} // namespace plat
