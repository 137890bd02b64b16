/*
 * Checks the registry of named text parameters, in which an object's value can be found by name
 * while the object lives. The newest object of a name hides older ones until it is destroyed. The
 * registry is static and shared by the tests, so no parameter may outlive its test.
 */
#include "framework/text/RParamText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Pictorion::RParamText;

std::string found(const char* name) {
    plat::StringRef v = RParamText::Find(name);
    return v ? v->utf8() : "<none>";
}

TEST(ParamText, TheNewestLiveParameterOfANameWins) {
    EXPECT_EQ("<none>", found("file"));
    {
        RParamText outer("file", "Zoo.dbx");
        EXPECT_EQ("Zoo.dbx", found("file"));
        {
            RParamText inner("file", "Boat.dbx");
            RParamText other("username", "Ann");
            EXPECT_EQ("Boat.dbx", found("file"));
            EXPECT_EQ("Ann", found("username"));
        }
        EXPECT_EQ("Zoo.dbx", found("file"));
        EXPECT_EQ("<none>", found("username"));
    }
    EXPECT_EQ("<none>", found("file"));
    EXPECT_EQ("<none>", found(nullptr));
}

TEST(ParamText, AnOuterParameterMayDieFirst) {
    // On the heap, so that it can die before inner, against the order of scopes.
    auto outer = std::make_unique<RParamText>("slideshow", "Trip");
    RParamText inner("slideshow", "Farm");
    outer.reset();
    EXPECT_EQ("Farm", found("slideshow"));
}

TEST(ParamText, NoValueShowsTheNullText) {
    RParamText a("picture", static_cast<const char*>(nullptr));
    EXPECT_EQ("(NULL)", found("picture"));
    RParamText b("newfile", plat::StringRef(), true);
    EXPECT_EQ("(NULL)", found("newfile"));
    b.SetValue("Cat.dbx");
    EXPECT_EQ("Cat.dbx", found("newfile"));
    b.SetValue(plat::StringRef(), false);
    EXPECT_EQ("(NULL)", found("newfile"));
    a.SetValue(plat::makeString("Sun"), true);
    EXPECT_EQ("Sun", found("picture"));
    EXPECT_EQ("picture", a.Name());
}

TEST(ParamText, TheRegistryIsMadeAgainAfterTheLastParameterDies) {
    // Fails at once if an earlier test left a parameter alive.
    ASSERT_EQ(0u, RParamText::LiveCount());
    { RParamText p("size", "12 MB"); }
    EXPECT_EQ(0u, RParamText::LiveCount());
    RParamText again("size", static_cast<const char*>(nullptr));
    EXPECT_EQ(1u, RParamText::LiveCount());
    EXPECT_EQ("(NULL)", found("size"));
}

TEST(ParamText, ARetainedStringIsShared) {
    plat::StringRef tuner = plat::makeString("Tuner");
    RParamText hog("hog-application", tuner, true);
    // Compares the references, not the text: Find returns the same string object.
    EXPECT_EQ(tuner, RParamText::Find("hog-application"));
}

} // namespace
