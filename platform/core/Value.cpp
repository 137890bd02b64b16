/*
 * Builds, reads, compares and copies values held in a variant. The factories hand their argument
 * to make(), where its type decides the variant alternative and with it the kind; the readers
 * probe for an alternative and give nothing when the value holds another. Comparison and
 * deepCopy() recurse through arrays and dictionaries, so their depth follows the nesting, and both
 * allow for null items.
 */
#include "platform/core/Value.h"

#include <cmath>

namespace plat {

ValueRef Value::make(Content content) {
    // make_shared() cannot reach the private constructor, hence the plain new.
    return ValueRef(new Value(std::move(content)));
}

ValueRef Value::string(StringRef text) {
    // The value shares the caller's String instead of copying it. Null is replaced because
    // asUTF8(), deepCopy() and EqualContent dereference the reference without a check.
    return make(text ? std::move(text) : std::make_shared<String>());
}
ValueRef Value::string(std::string_view utf8) {
    return make(makeString(utf8));
}
ValueRef Value::integer(int64_t number) {
    return make(number);
}
ValueRef Value::real(double number) {
    return make(number);
}
ValueRef Value::boolean(bool flag) {
    return make(flag);
}
ValueRef Value::data(Data bytes) {
    return make(std::move(bytes));
}
ValueRef Value::date(Date when) {
    return make(when);
}
ValueRef Value::array(Array items) {
    return make(std::move(items));
}
ValueRef Value::dictionary(Dictionary entries) {
    return make(std::move(entries));
}

std::optional<bool> Value::asBoolean() const {
    if (const bool* flag = std::get_if<bool>(&content_)) return *flag;
    return std::nullopt;
}

std::optional<Date> Value::asDate() const {
    if (const Date* when = std::get_if<Date>(&content_)) return *when;
    return std::nullopt;
}

std::optional<int64_t> Value::asInteger() const {
    if (const int64_t* number = std::get_if<int64_t>(&content_)) return *number;
    const double* number = std::get_if<double>(&content_);
    if (number == nullptr || std::isnan(*number)) return std::nullopt;
    // [-2^63, 2^63) is exactly the range that converts without overflow.
    const double cut = std::trunc(*number);
    // An infinity is turned away here as well. The upper test is >= since 2^63 itself is
    // representable as a double but not as int64_t; -2.7 was cut to -2 and passes.
    if (cut < -9223372036854775808.0 || cut >= 9223372036854775808.0) return std::nullopt;
    return static_cast<int64_t>(cut);
}

std::optional<double> Value::asReal() const {
    if (const double* number = std::get_if<double>(&content_)) return *number;
    if (const int64_t* number = std::get_if<int64_t>(&content_)) {
        // Beyond 2^53 this may round: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(*number);
    }
    return std::nullopt;
}

std::optional<std::string> Value::asUTF8() const {
    if (const StringRef* text = asString()) return (*text)->utf8();
    return std::nullopt;
}

ValueRef Value::get(std::string_view key) const {
    const Dictionary* entries = asDictionary();
    if (entries == nullptr) return nullptr;
    auto found = entries->find(key);
    return found == entries->end() ? nullptr : found->second;
}

bool Value::set(std::string_view key, ValueRef item) {
    Dictionary* entries = asDictionary();
    if (entries == nullptr) return false;
    if (!item) {
        // Removing a key that is absent still answers true: the result tells whether this is a
        // dictionary, not whether it changed.
        auto found = entries->find(key);
        if (found != entries->end()) entries->erase(found);
        return true;
    }
    auto found = entries->find(key);
    if (found != entries->end()) {
        found->second = std::move(item);
    } else {
        entries->emplace(std::string(key), std::move(item));
    }
    return true;
}

ValueRef Value::at(size_t index) const {
    const Array* items = asArray();
    if (items == nullptr || index >= items->size()) return nullptr;
    return (*items)[index];
}

size_t Value::count() const {
    if (const Array* items = asArray()) return items->size();
    if (const Dictionary* entries = asDictionary()) return entries->size();
    return 0;
}

bool valuesEqual(const ValueRef& a, const ValueRef& b) {
    // Covers two nulls and also spares the descent into content that both sides share.
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

namespace {

// Picks the comparison by content type. Without the StringRef and container overloads the shared
// pointers would be compared by address; int64_t, bool, Data and Date fall to the template's plain
// ==.
struct EqualContent {
    bool operator()(const StringRef& a, const StringRef& b) const { return *a == *b; }
    bool operator()(double a, double b) const { return a == b || (std::isnan(a) && std::isnan(b)); }
    bool operator()(const Array& a, const Array& b) const {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!valuesEqual(a[i], b[i])) return false;
        }
        return true;
    }
    bool operator()(const Dictionary& a, const Dictionary& b) const {
        if (a.size() != b.size()) return false;
        // Both are sorted by key, so equal dictionaries line up entry by entry.
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i->first != j->first || !valuesEqual(i->second, j->second)) return false;
        }
        return true;
    }
    template <typename T> bool operator()(const T& a, const T& b) const { return a == b; }
};

} // namespace

bool Value::operator==(const Value& other) const {
    // Must come first: std::get<T> below throws when the other value holds a different type. It
    // also makes integer 1 and real 1.0 unequal.
    if (content_.index() != other.content_.index()) return false;
    return std::visit(
        [&](const auto& mine) {
            using T = std::decay_t<decltype(mine)>;
            return EqualContent{}(mine, std::get<T>(other.content_));
        },
        content_);
}

ValueRef Value::deepCopy() const {
    switch (kind()) {
    case ValueKind::String:
        // Copying content_ would copy just the StringRef, and both values would then share one
        // String.
        return string(std::make_shared<String>(**asString()));
    case ValueKind::Array: {
        Array items;
        items.reserve(asArray()->size());
        for (const ValueRef& item : *asArray())
            items.push_back(item ? item->deepCopy() : nullptr);
        return array(std::move(items));
    }
    case ValueKind::Dictionary: {
        Dictionary entries;
        for (const auto& [key, item] : *asDictionary()) {
            // The source is walked in key order, so the end is the right hint and each insertion
            // takes constant time.
            entries.emplace_hint(entries.end(), key, item ? item->deepCopy() : nullptr);
        }
        return dictionary(std::move(entries));
    }
    default:
        return make(content_);
    }
}

} // namespace plat
