#pragma once
// plat::Value: the one reference-counted value type of the platform layer.
// A value is a string, an integer, a real, a boolean, data, a date, an array
// or a dictionary; arrays and dictionaries hold further values. Property
// lists, preferences and messages between processes are made of these.
//
// Integers and reals stay distinct kinds (an integer written out is read back
// as an integer). Dictionaries have string keys (UTF-8) kept sorted by their
// bytes, which is Unicode code-point order; lookups take a key directly.
// Values are shared through ValueRef; deepCopy() gives an independent copy.
// A value must not contain itself (no cycles).

#include "platform/core/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat {

class Value;
using ValueRef = std::shared_ptr<Value>;

enum class ValueKind { String, Integer, Real, Boolean, Data, Date, Array, Dictionary };

// A moment as seconds since 2001-01-01 00:00:00 UTC, as property lists store it.
struct Date {
    double seconds = 0;
    bool operator==(const Date&) const = default;
};

using Data = std::vector<uint8_t>;
using Array = std::vector<ValueRef>;
using Dictionary = std::map<std::string, ValueRef, std::less<>>;

class Value {
  public:
    static ValueRef string(StringRef text); // an empty string when null
    static ValueRef string(std::string_view utf8);
    static ValueRef integer(int64_t number);
    static ValueRef real(double number);
    static ValueRef boolean(bool flag);
    static ValueRef data(Data bytes);
    static ValueRef date(Date when);
    static ValueRef array(Array items = {});
    static ValueRef dictionary(Dictionary entries = {});

    ValueKind kind() const { return static_cast<ValueKind>(content_.index()); }
    bool is(ValueKind k) const { return kind() == k; }
    bool isNumber() const { return is(ValueKind::Integer) || is(ValueKind::Real); }

    // The content when the value is of that kind, else null or nothing.
    const StringRef* asString() const { return std::get_if<StringRef>(&content_); }
    std::optional<bool> asBoolean() const;
    std::optional<Date> asDate() const;
    Data* asData() { return std::get_if<Data>(&content_); }
    const Data* asData() const { return std::get_if<Data>(&content_); }
    Array* asArray() { return std::get_if<Array>(&content_); }
    const Array* asArray() const { return std::get_if<Array>(&content_); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&content_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&content_); }

    // A number as an integer: a real is cut toward zero; nothing when the
    // value is not a number or a real is out of range or not a number.
    std::optional<int64_t> asInteger() const;
    // A number as a real (an integer converted).
    std::optional<double> asReal() const;
    // A string as UTF-8.
    std::optional<std::string> asUTF8() const;

    // Dictionary lookup: the value under `key`, or null when this is not a
    // dictionary or has no such key.
    ValueRef get(std::string_view key) const;
    ValueRef get(const String& key) const { return get(key.utf8()); }
    // Stores `item` under `key` (replacing), or removes the key when item is
    // null. False when this is not a dictionary.
    bool set(std::string_view key, ValueRef item);
    // Array element, or null when this is not an array or index is past the end.
    ValueRef at(size_t index) const;
    // Elements of an array or entries of a dictionary; 0 for other kinds.
    size_t count() const;

    // Same kind and same content, all the way down. Dictionaries are equal
    // when they hold the same keys with equal values; reals compare by value
    // (any NaN equals any NaN, so a value always equals its copy).
    bool operator==(const Value& other) const;

    // An independent copy: strings, data, arrays and dictionaries are copied
    // all the way down.
    ValueRef deepCopy() const;

  private:
    // The order matches ValueKind.
    using Content = std::variant<StringRef, int64_t, double, bool, Data, Date, Array, Dictionary>;
    explicit Value(Content content) : content_(std::move(content)) {}
    static ValueRef make(Content content);

    Content content_;
};

// Deep equality of two references; two nulls are equal.
bool valuesEqual(const ValueRef& a, const ValueRef& b);

} // namespace plat
