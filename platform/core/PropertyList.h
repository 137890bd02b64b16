#pragma once
// Property lists: values written as XML or binary property-list bytes, and
// read back, from memory or from files. Reading takes outside data: malformed
// input gives an error, never a crash. A few slips are read leniently: a
// dictionary key without a value is dropped, a key given twice keeps its last
// value. A decimal integer with leading zeros is refused, as libplist would
// read it as octal. XML is read in UTF-8 only (a byte-order mark is skipped).
//
// What the formats keep: XML stores dates in whole seconds (a date is cut to
// the second before it); binary stores dates to the microsecond. Strings and
// keys are stored as UTF-8 text and cannot hold U+0000. Integers are signed
// 64-bit. Dates must lie within about 68 years of 2001 (a signed 32-bit count
// of seconds).

#include "platform/core/Status.h"
#include "platform/core/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace plat {

enum class PropertyListFormat { XML, Binary };

// The bytes are not a property list that can be read.
inline constexpr Status kStatusPropertyListCorrupt = 3840;

// Nesting deeper than this is refused when reading and writing.
inline constexpr size_t kPropertyListMaxDepth = 512;
// A binary list may share one object among many places; one that would
// expand to more values than this is refused.
inline constexpr size_t kPropertyListMaxValues = size_t{1} << 20;
// Property-list files larger than this are not read.
inline constexpr size_t kPropertyListMaxFileBytes = 64u << 20;

struct PropertyListRead {
    ValueRef value; // null on failure
    Status status = kStatusOK;
    PropertyListFormat format = PropertyListFormat::XML;
};

// Reads a property list; the format is told by the bytes ("bplist00" starts a
// binary one, anything else is read as XML).
PropertyListRead readPropertyList(std::span<const uint8_t> bytes);
PropertyListRead readPropertyListFile(const std::filesystem::path& path);

// Writes a value as property-list bytes. kStatusParam when the value cannot
// be stored in a property list (a null element, a string holding U+0000, a
// date out of range, nesting too deep).
Status writePropertyList(const Value& value, PropertyListFormat format,
                         std::vector<uint8_t>* bytes);
// Writes a value to a file, safely replacing any file already there.
Status writePropertyListFile(const Value& value, PropertyListFormat format,
                             const std::filesystem::path& path);

} // namespace plat
