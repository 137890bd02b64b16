/*
 * Converts between property-list values and plain numbers or geometry, and loads dictionaries from
 * bundles. Reading goes through realOf and integerOf, which give nothing for a missing or unfit
 * value; the geometry readers build on them, and the ForKey functions put the final default in
 * place. Writing goes through store, using the same key names that the readers look up, so what a
 * setter writes its reader finds. Loading tries several resource names in turn and takes the first
 * that holds a dictionary.
 */
#include "frameworks/fundora/EXCollectionAdditions.h"

#include "frameworks/fundora/EXStringAdditions.h"
#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

using plat::Value;
using plat::ValueKind;
using plat::ValueRef;

namespace {

// A value's number as the scalar messages read it: numbers and booleans
// directly, strings by their leading number; nothing for other kinds.
std::optional<double> realOf(const ValueRef& value) {
    if (!value) return std::nullopt;
    // A boolean counts as 1 or 0, so true read as a double is 1.0.
    if (auto b = value->asBoolean()) return *b ? 1.0 : 0.0;
    if (auto r = value->asReal()) return *r;
    if (auto s = value->asString()) return BOOLValue::doubleValue(**s);
    return std::nullopt;
}

std::optional<int64_t> integerOf(const ValueRef& value) {
    if (!value) return std::nullopt;
    if (auto b = value->asBoolean()) return *b ? 1 : 0;
    // This path stays in 64 bits and does not pass through a double, which could not hold every
    // integer above 2^53 exactly.
    if (auto i = value->asInteger()) return *i;
    if (auto s = value->asString()) return BOOLValue::longLongValue(**s);
    return std::nullopt;
}

int32_t clamp32(int64_t v) {
    // Out-of-range values stop at the nearest limit instead of wrapping: 3000000000 becomes
    // 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

float floatOf(const ValueRef& value) { return static_cast<float>(realOf(value).value_or(0)); }

uint32_t unsignedOf(const ValueRef& value) {
    // The value passes through the signed 32-bit range first, so 3000000000 gives 2147483647, and
    // -1 becomes 4294967295 in the cast.
    return static_cast<uint32_t>(clamp32(integerOf(value).value_or(0)));
}

ValueRef numberPair(const char* a, double va, const char* b, double vb) {
    return Value::dictionary({{a, Value::real(va)}, {b, Value::real(vb)}});
}

ValueRef store(Value& dictionary, std::string_view key, ValueRef item) {
    // Hands back the stored item itself, or null when the set is refused, which gives every setter
    // below its result.
    return dictionary.set(key, item) ? item : nullptr;
}

ValueRef readDictionary(const std::optional<std::filesystem::path>& path) {
    if (!path) return nullptr;
    auto read = plat::readPropertyListFile(*path);
    // A file that reads well but holds an array or a string at its top counts as not found, so the
    // caller moves on to its next candidate.
    return read.value && read.value->is(ValueKind::Dictionary) ? read.value : nullptr;
}

} // namespace

namespace EXGeometryValues {

std::optional<EXPoint> pointValue(const Value& value) {
    // A dictionary gives a point whatever it holds, with 0 for a missing member: {"x": 5} gives
    // (5, 0). rectValue relies on this.
    if (value.is(ValueKind::Dictionary))
        return EXPoint{floatOf(value.get("x")), floatOf(value.get("y"))};
    if (value.is(ValueKind::Array)) {
        // Too short an array is still an answer, the zero point; nothing is kept for values of
        // other kinds. Elements after the second are ignored.
        if (value.count() < 2) return EXPoint{};
        return EXPoint{floatOf(value.at(0)), floatOf(value.at(1))};
    }
    return std::nullopt;
}

std::optional<EXSize> sizeValue(const Value& value) {
    // Same rules as for points: a missing member is 0, and an array of fewer than two gives the
    // zero size.
    if (value.is(ValueKind::Dictionary))
        return EXSize{floatOf(value.get("width")), floatOf(value.get("height"))};
    if (value.is(ValueKind::Array)) {
        if (value.count() < 2) return EXSize{};
        return EXSize{floatOf(value.at(0)), floatOf(value.at(1))};
    }
    return std::nullopt;
}

std::optional<EXRect> rectValue(const Value& value) {
    if (value.is(ValueKind::Dictionary)) {
        ValueRef origin = value.get("origin"), size = value.get("size");
        auto p = origin ? pointValue(*origin) : std::nullopt;
        auto s = size ? sizeValue(*size) : std::nullopt;
        // The nested form needs both parts. With "origin" alone, the flat reading below applies
        // and ignores it, giving zeros unless "x", "y", "width" or "height" stand beside it.
        if (p && s) return EXRect{*p, *s};
        // Flat form, with all four numbers in one dictionary. Both dereferences hold a value
        // because the kind was checked above and a dictionary always answers.
        return EXRect{*pointValue(value), *sizeValue(value)};
    }
    if (value.is(ValueKind::Array)) {
        const size_t n = value.count();
        // Four or more elements are read as plain numbers, so [1, 2, 3, 4] is origin (1, 2) and
        // size (3, 4). This test has to precede the one for two, which would match as well.
        if (n >= 4)
            return EXRect{{floatOf(value.at(0)), floatOf(value.at(1))},
                          {floatOf(value.at(2)), floatOf(value.at(3))}};
        // Two or three elements are read as a pair: [[1, 2], [3, 4]] gives that same rectangle,
        // while [1, 2, 3] gives zeros because a bare number is no point or size.
        if (n >= 2)
            return EXRect{pointValue(*value.at(0)).value_or(EXPoint{}),
                          sizeValue(*value.at(1)).value_or(EXSize{})};
        return EXRect{};
    }
    return std::nullopt;
}

std::optional<EXRange> rangeValue(const Value& value) {
    if (value.is(ValueKind::Dictionary)) {
        ValueRef location = value.get("location"), length = value.get("length");
        // Unlike a point, a range is not filled up with zeros: if either key is missing, the whole
        // answer is the empty range.
        if (!location || !length) return kEXEmptyRange;
        return EXRange{unsignedOf(location), unsignedOf(length)};
    }
    if (value.is(ValueKind::Array)) {
        if (value.count() < 2) return kEXEmptyRange;
        return EXRange{unsignedOf(value.at(0)), unsignedOf(value.at(1))};
    }
    return std::nullopt;
}

} // namespace EXGeometryValues

namespace EXDictionary {

using namespace EXGeometryValues;

EXPoint pointForKey(const Value& dictionary, std::string_view key) {
    ValueRef v = dictionary.get(key);
    // Two fallbacks meet here: no value under the key, and a value of a kind that is no geometry.
    // The size, rectangle and range readers follow the same pattern.
    return v ? pointValue(*v).value_or(EXPoint{}) : EXPoint{};
}
EXSize sizeForKey(const Value& dictionary, std::string_view key) {
    ValueRef v = dictionary.get(key);
    return v ? sizeValue(*v).value_or(EXSize{}) : EXSize{};
}
EXRect rectForKey(const Value& dictionary, std::string_view key) {
    ValueRef v = dictionary.get(key);
    return v ? rectValue(*v).value_or(EXRect{}) : EXRect{};
}
EXRange rangeForKey(const Value& dictionary, std::string_view key) {
    ValueRef v = dictionary.get(key);
    // The fallback is the named empty range, the same one rangeValue gives for incomplete input.
    return v ? rangeValue(*v).value_or(kEXEmptyRange) : kEXEmptyRange;
}
int32_t intForKey(const Value& dictionary, std::string_view key) {
    // Large numbers stop at the 32-bit limits here; longLongForKey returns them whole.
    return clamp32(integerOf(dictionary.get(key)).value_or(0));
}
bool boolForKey(const Value& dictionary, std::string_view key) {
    ValueRef v = dictionary.get(key);
    // Strings follow the boolean reading of text, not the leading number that integerOf would
    // take.
    if (v && v->asString()) return BOOLValue::boolValue(**v->asString());
    // Reals are compared unrounded, so 0.5 is true.
    if (v && v->is(ValueKind::Real)) return *v->asReal() != 0;
    // Booleans and integers end up here, and so do missing values and other kinds, which read as
    // false.
    return integerOf(v).value_or(0) != 0;
}
int64_t longLongForKey(const Value& dictionary, std::string_view key) {
    return integerOf(dictionary.get(key)).value_or(0);
}
float floatForKey(const Value& dictionary, std::string_view key) {
    return floatOf(dictionary.get(key));
}
double doubleForKey(const Value& dictionary, std::string_view key) {
    return realOf(dictionary.get(key)).value_or(0);
}

} // namespace EXDictionary

namespace EXMutableDictionary {

ValueRef setPoint(Value& dictionary, EXPoint point, std::string_view key) {
    return store(dictionary, key, numberPair("x", point.x, "y", point.y));
}
ValueRef setSize(Value& dictionary, EXSize size, std::string_view key) {
    return store(dictionary, key, numberPair("width", size.width, "height", size.height));
}
ValueRef setRect(Value& dictionary, EXRect rect, std::string_view key) {
    // Writes the nested form, which rectValue tries before the flat one.
    return store(dictionary, key,
                 Value::dictionary(
                     {{"origin", numberPair("x", rect.origin.x, "y", rect.origin.y)},
                      {"size", numberPair("width", rect.size.width, "height", rect.size.height)}}));
}
ValueRef setRange(Value& dictionary, EXRange range, std::string_view key) {
    return store(dictionary, key,
                 Value::dictionary({{"location", Value::integer(range.location)},
                                    {"length", Value::integer(range.length)}}));
}
ValueRef setInt(Value& dictionary, int32_t value, std::string_view key) {
    return store(dictionary, key, Value::integer(value));
}
ValueRef setBool(Value& dictionary, bool value, std::string_view key) {
    return store(dictionary, key, Value::boolean(value));
}
ValueRef setLongLong(Value& dictionary, int64_t value, std::string_view key) {
    return store(dictionary, key, Value::integer(value));
}
ValueRef setFloat(Value& dictionary, float value, std::string_view key) {
    return store(dictionary, key, Value::real(value));
}
ValueRef setDouble(Value& dictionary, double value, std::string_view key) {
    return store(dictionary, key, Value::real(value));
}

} // namespace EXMutableDictionary

namespace EXDictionaryCreation {

ValueRef dictionaryNamed(std::string_view name) {
    return dictionaryNamed(name, *plat::Bundle::main());
}

ValueRef dictionaryNamed(std::string_view name, plat::Bundle& bundle) {
    std::string text(name);
    // The last dot splits the name, so "Genres.v2.plist" gives "Genres.v2" and "plist". A dot at
    // the very start or end does not split, since one of the parts would be empty.
    if (auto dot = text.rfind('.'); dot != std::string::npos && dot > 0 && dot + 1 < text.size()) {
        if (auto found = readDictionary(bundle.pathForResource(text.substr(0, dot),
                                                               text.substr(dot + 1))))
            return found;
    }
    // Uses the whole name, dot included, both for names without an extension and for those whose
    // split found nothing. The order decides which wins when several exist: "list" comes before
    // "plist".
    for (const char* type : {"list", "plist", ""})
        if (auto found = readDictionary(bundle.pathForResource(text, type))) return found;
    return nullptr;
}

} // namespace EXDictionaryCreation
