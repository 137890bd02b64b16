#include "platform/core/PropertyList.h"

#include "platform/core/PropertyListChecks.h"
#include "platform/core/SafeFile.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
namespace {

constexpr std::string_view kUTF8Mark = "\xef\xbb\xbf";

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T> using Malloced = std::unique_ptr<T, MallocFree>;

// ---- Reading: libplist's tree to values -------------------------------------

// Keys are kept as valid UTF-8 so that they compare and write back cleanly.
std::string cleanKey(const char* key) {
    return String::fromUTF8(key).utf8();
}

// The parts libplist builds a date node from: whole seconds rounded down and
// the non-negative microseconds added to them.
struct DateParts {
    int64_t seconds = 0;
    int64_t micros = 0;
};

DateParts partsOf(int64_t totalMicros) {
    int64_t seconds = totalMicros / 1000000;
    int64_t micros = totalMicros % 1000000;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    return {seconds, micros};
}

bool dateNodeHolds(plist_t node, DateParts parts) {
    if (parts.seconds <= std::numeric_limits<int32_t>::min() ||
        parts.seconds >= std::numeric_limits<int32_t>::max()) {
        return false;
    }
    PlistNode probe(
        plist_new_date(static_cast<int32_t>(parts.seconds), static_cast<int32_t>(parts.micros)));
    return plist_compare_node_value(node, probe.get()) != 0;
}

// libplist keeps a date as a real number of seconds but reports it as whole
// seconds cut toward zero plus the size of the fraction in microseconds, and
// that size is cut too (1.500014 reports 500013). The moment a date node holds
// is therefore found among the microseconds next to what it reports, on
// either side of 2001 for a report of 0 seconds, by building each candidate
// the way the writer does and comparing the nodes' values. A date from
// another writer that matches none (a fraction finer than a microsecond)
// keeps the report as it stands, the fraction taking the seconds' sign. A
// date beyond 32-bit seconds comes out as one of the extremes, which are
// therefore refused; the writer never stores them.
std::optional<Date> dateFromNode(plist_t node) {
    int32_t seconds = 0;
    int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    if (seconds == std::numeric_limits<int32_t>::min() ||
        seconds == std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    const int64_t whole = int64_t{seconds} * 1000000;
    const int64_t sign = seconds < 0 ? -1 : 1;
    int64_t total = whole + sign * micros;
    for (int64_t size : {int64_t{micros}, int64_t{micros} + 1}) {
        for (int64_t side : {sign, -sign}) {
            if (side != sign && seconds != 0) continue;
            int64_t candidate = whole + side * size;
            if (dateNodeHolds(node, partsOf(candidate))) {
                return Date{static_cast<double>(candidate) / 1e6};
            }
        }
    }
    return Date{static_cast<double>(total) / 1e6};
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
    case PLIST_DATE: {
        std::optional<Date> when = dateFromNode(node);
        return when ? Value::date(*when) : nullptr;
    }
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

// A binary list keeps the date to the nearest microsecond, an XML list to the
// second before it.
PlistNode dateNode(Date when, PropertyListFormat format) {
    if (!std::isfinite(when.seconds)) return nullptr;
    double whole = std::floor(when.seconds);
    if (whole <= std::numeric_limits<int32_t>::min() ||
        whole >= std::numeric_limits<int32_t>::max()) {
        return nullptr;
    }
    DateParts parts{static_cast<int64_t>(whole), 0};
    if (format == PropertyListFormat::Binary) {
        parts = partsOf(parts.seconds * 1000000 + std::llround((when.seconds - whole) * 1e6));
        if (parts.seconds >= std::numeric_limits<int32_t>::max()) return nullptr;
    }
    return PlistNode(
        plist_new_date(static_cast<int32_t>(parts.seconds), static_cast<int32_t>(parts.micros)));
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
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const bool binary = text.starts_with(plistdetail::kBinaryMagic);
    result.format = binary ? PropertyListFormat::Binary : PropertyListFormat::XML;

    plist_t root = nullptr;
    if (binary) {
        if (plistdetail::binaryListIsSafe(bytes)) {
            plist_from_bin(text.data(), static_cast<uint32_t>(text.size()), &root);
        }
    } else {
        // The XML reader gets its own terminated copy so that no scan can run
        // past the end; a UTF-8 byte-order mark, which editors may add, is
        // skipped.
        std::string xml(text.starts_with(kUTF8Mark) ? text.substr(kUTF8Mark.size()) : text);
        if (!xml.empty() && plistdetail::xmlListIsSafe(xml)) {
            plist_from_xml(xml.c_str(), static_cast<uint32_t>(xml.size()), &root);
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
