/*
 * Checks the Value tree: typed accessors, number conversion, dictionary and array access, deep
 * equality and deep copying. Asking a value for a kind it does not hold gives a null pointer or an
 * empty optional rather than an error. Several tests share the nested tree that sample() builds,
 * and change it freely because each call builds it anew.
 */
#include "platform/core/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using plat::Array;
using plat::Date;
using plat::Dictionary;
using plat::Value;
using plat::ValueKind;
using plat::ValueRef;

namespace {

// Nests an array and a dictionary inside a dictionary, so that equality and copying have to reach
// below the top level. Its counts, 3 keys, 3 list items and 1 inner key, are relied on by the
// tests below.
ValueRef sample() {
    return Value::dictionary({
        {"name", Value::string("Zo\u00e9")},
        {"list", Value::array({Value::integer(1), Value::data({1, 2}), Value::boolean(true)})},
        {"inner", Value::dictionary({{"when", Value::date(Date{60.5})}})},
    });
}

TEST(Value, KindsAndAccessors) {
    EXPECT_EQ(Value::string("a")->kind(), ValueKind::String);
    EXPECT_EQ(Value::string(plat::StringRef())->asUTF8(), "") << "a null string is empty";
    EXPECT_EQ(Value::integer(-4)->kind(), ValueKind::Integer);
    EXPECT_EQ(Value::real(2.5)->kind(), ValueKind::Real);
    EXPECT_EQ(Value::date(Date{1})->asDate(), Date{1});
    EXPECT_EQ(Value::boolean(false)->asBoolean(), false);
    EXPECT_EQ(Value::integer(1)->asBoolean(), std::nullopt) << "a number is not a boolean";
    EXPECT_EQ(Value::boolean(true)->asInteger(), std::nullopt) << "a boolean is not a number";
    EXPECT_EQ(Value::integer(3)->asString(), nullptr);
    EXPECT_EQ(Value::string("3")->asInteger(), std::nullopt);
}

TEST(Value, NumberConversions) {
    // One more than the largest int64_t, and exactly representable as a double. So -big still
    // converts to an integer, while big and infinity give none. Fractions are cut toward zero:
    // -2.9 becomes -2, not -3.
    const double big = 9223372036854775808.0; // 2^63
    struct Case {
        ValueRef value;
        std::optional<int64_t> integer;
        std::optional<double> real;
    } cases[] = {
        {Value::integer(std::numeric_limits<int64_t>::min()), std::numeric_limits<int64_t>::min(),
         -big},
        {Value::real(-2.9), -2, -2.9},
        {Value::real(2.9), 2, 2.9},
        {Value::real(-big), std::numeric_limits<int64_t>::min(), -big},
        {Value::real(big), std::nullopt, big},
        
        {Value::real(INFINITY), std::nullopt, INFINITY},
    };
    for (const Case& c : cases) {
        // The dereference needs a real value in each row, which holds here because integers
        // convert to reals too.
        SCOPED_TRACE(*c.value->asReal());
        EXPECT_EQ(c.value->asInteger(), c.integer);
        EXPECT_EQ(c.value->asReal(), c.real);
    }
}

TEST(Value, DictionaryLookupsAndChanges) {
    ValueRef dict = sample();
    EXPECT_EQ(dict->get("name")->asUTF8(), "Zo\u00e9");
    EXPECT_EQ(dict->get(plat::String::fromUTF8("inner"))->count(), 1u);
    EXPECT_EQ(dict->get("missing"), nullptr);
    // Lookup in something other than a dictionary gives null, just like a missing key.
    EXPECT_EQ(Value::array()->get("name"), nullptr);

    EXPECT_TRUE(dict->set("name", Value::integer(7)));
    EXPECT_EQ(dict->get("name")->asInteger(), 7);
    // Setting null removes the key instead of storing a null entry, so the count falls from 3 to
    // 2.
    EXPECT_TRUE(dict->set("name", nullptr));
    EXPECT_EQ(dict->get("name"), nullptr);
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_FALSE(Value::integer(1)->set("a", Value::integer(1)));

    // Keys are kept in code-point order.
    ValueRef keys = Value::dictionary();
    // Added out of order on purpose. In UTF-8 the accented letter starts with C3, so it sorts last
    // only if bytes compare as unsigned.
    for (const char* key : {"\u00e9", "b", "B", "a"})
        keys->set(key, Value::boolean(true));
    std::string order;
    for (const auto& entry : *keys->asDictionary())
        order += entry.first + ",";
    EXPECT_EQ(order, "B,a,b,\u00e9,");
}

TEST(Value, ArrayAccess) {
    // The dictionary is a temporary that ends with this statement; the returned reference has to
    // keep the list alive on its own.
    ValueRef list = sample()->get("list");
    EXPECT_EQ(list->count(), 3u);
    EXPECT_EQ(list->at(0)->asInteger(), 1);
    // One past the last index gives null, as does indexing a string below.
    EXPECT_EQ(list->at(3), nullptr);
    EXPECT_EQ(Value::string("x")->at(0), nullptr);
}

TEST(Value, DeepEquality) {
    // The dereference compares contents; the two references themselves point at separately built
    // trees.
    EXPECT_EQ(*sample(), *sample());

    // Equality is strict about kind, so integer 1 is not real 1.0, and it does not normalise text,
    // so a letter with a combining accent differs from the precomposed one. NaN equals NaN here,
    // contrary to the == of doubles; otherwise a tree holding one would not equal its own copy.
    struct Case {
        const char* what;
        ValueRef a, b;
        bool equal;
    } cases[] = {
        {"integer and real differ", Value::integer(1), Value::real(1.0), false},
        {"NaN equals NaN", Value::real(std::nan("")), Value::real(std::nan("")), true},
        {"zero signs", Value::real(0.0), Value::real(-0.0), true},
        {"date and real differ", Value::date(Date{1}), Value::real(1), false},
        {"strings by content", Value::string("a\u0301"), Value::string("\u00e1"), false},
        {"data by bytes", Value::data({1, 2}), Value::data({1, 2}), true},
        {"array order counts", Value::array({Value::integer(1), Value::integer(2)}),
         Value::array({Value::integer(2), Value::integer(1)}), false},
        {"array length counts", Value::array({Value::integer(1)}), Value::array(), false},
        {"dictionary keys count", Value::dictionary({{"a", Value::integer(1)}}),
         Value::dictionary({{"b", Value::integer(1)}}), false},
        {"nested difference", sample(),
         [] {
             // Only the date two levels down changes, from 60.5 to 60.25, so a comparison that
             // stopped at keys or counts would miss it.
             ValueRef other = sample();
             other->get("inner")->set("when", Value::date(Date{60.25}));
             return other;
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(*c.a == *c.b, c.equal);
        // The swapped comparison catches a one-sided check, such as one that walks only the left
        // side's items.
        EXPECT_EQ(*c.b == *c.a, c.equal);
    }
    // valuesEqual takes the references themselves, so null is allowed: two nulls are equal, null
    // and a value are not.
    EXPECT_TRUE(plat::valuesEqual(nullptr, nullptr));
    EXPECT_FALSE(plat::valuesEqual(sample(), nullptr));
}

TEST(Value, DeepCopyIsIndependent) {
    ValueRef original = sample();
    ValueRef copy = original->deepCopy();
    // Must hold before the edits below, or the later differences would prove nothing.
    ASSERT_EQ(*copy, *original);

    (*copy->get("name")->asString())->append(plat::String::fromUTF8("!"));
    // The edits reach the string, the array, the data inside it and the inner dictionary; a copy
    // that shared any of these would change the original as well.
    copy->get("list")->asArray()->push_back(Value::integer(2));
    copy->get("list")->at(1)->asData()->push_back(3);
    copy->get("inner")->set("more", Value::boolean(false));

    EXPECT_EQ(original->get("name")->asUTF8(), "Zo\u00e9");
    EXPECT_EQ(original->get("list")->count(), 3u);
    EXPECT_EQ(*original->get("list")->at(1)->asData(), (plat::Data{1, 2}));
    EXPECT_EQ(original->get("inner")->count(), 1u);
    // Comparing with a fresh sample also catches changes that the single checks above do not look
    // at.
    EXPECT_EQ(*original, *sample());
}

} // namespace
