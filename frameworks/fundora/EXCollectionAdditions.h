#pragma once
// Fundora's dictionary and array additions: typed values under keys,
// geometry values kept as dictionaries ({"x", "y"}, {"width", "height"},
// {"origin", "size"}, {"location", "length"}) or as arrays of numbers, and
// dictionaries loaded from a bundle by name. Values are plat::Value; a
// missing or unfit value gives zero, false or the empty range.

#include "frameworks/fundora/EXGeometry.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string_view>

namespace plat {
class Bundle;
}

namespace EXDictionaryCreation {
// dictionaryNamed(name, main bundle).
plat::ValueRef dictionaryNamed(std::string_view name);
// The first readable dictionary of: the resource of the name without its
// extension of that type (when it has one), the name of type "list", of type
// "plist", of no type. Null when none.
plat::ValueRef dictionaryNamed(std::string_view name, plat::Bundle& bundle);
} // namespace EXDictionaryCreation

namespace EXDictionary {
EXPoint pointForKey(const plat::Value& dictionary, std::string_view key);
EXSize sizeForKey(const plat::Value& dictionary, std::string_view key);
EXRect rectForKey(const plat::Value& dictionary, std::string_view key);
EXRange rangeForKey(const plat::Value& dictionary, std::string_view key);
int32_t intForKey(const plat::Value& dictionary, std::string_view key);
bool boolForKey(const plat::Value& dictionary, std::string_view key);
int64_t longLongForKey(const plat::Value& dictionary, std::string_view key);
float floatForKey(const plat::Value& dictionary, std::string_view key);
double doubleForKey(const plat::Value& dictionary, std::string_view key);
} // namespace EXDictionary

// The geometry a value stands for: dictionaries and arrays answer, other
// values do not (nothing).
namespace EXGeometryValues {
std::optional<EXPoint> pointValue(const plat::Value& value);
std::optional<EXSize> sizeValue(const plat::Value& value);
std::optional<EXRect> rectValue(const plat::Value& value);
std::optional<EXRange> rangeValue(const plat::Value& value);
} // namespace EXGeometryValues

namespace EXMutableDictionary {
// Each stores the value under the key and returns it; null when `dictionary`
// is not a dictionary.
plat::ValueRef setPoint(plat::Value& dictionary, EXPoint point, std::string_view key);
plat::ValueRef setSize(plat::Value& dictionary, EXSize size, std::string_view key);
plat::ValueRef setRect(plat::Value& dictionary, EXRect rect, std::string_view key);
plat::ValueRef setRange(plat::Value& dictionary, EXRange range, std::string_view key);
plat::ValueRef setInt(plat::Value& dictionary, int32_t value, std::string_view key);
plat::ValueRef setBool(plat::Value& dictionary, bool value, std::string_view key);
plat::ValueRef setLongLong(plat::Value& dictionary, int64_t value, std::string_view key);
plat::ValueRef setFloat(plat::Value& dictionary, float value, std::string_view key);
plat::ValueRef setDouble(plat::Value& dictionary, double value, std::string_view key);
} // namespace EXMutableDictionary
