/*
 * Checks the list of functions to run when the program ends: added functions run first, in the
 * order they were added, then the deleters of the singletons in a fixed order of their own. A list
 * runs once and takes nothing more from the moment it starts. Most tests use a list of their own
 * and read the order from a log, while the last one lets child processes really exit to test the
 * program's own list.
 */
#include "framework/events/ExitFunctions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Pictorion;

namespace {

std::vector<std::string> gLog;
// Exit functions are plain functions without arguments, so one that wants to reach the list under
// test needs it in a global.
ExitFunctionList* gList = nullptr;

void first() { gLog.push_back("first"); }
void second() { gLog.push_back("second"); }
void third() { gLog.push_back("third"); }
void glContext() { gLog.push_back("gl"); }
void textObjects() { gLog.push_back("text"); }
void bitmap() { gLog.push_back("bitmap"); }
void movie() { gLog.push_back("movie"); }
void speech() { gLog.push_back("speech"); }
// Adds another function and runs the list again while it runs.
void meddles() {
    gLog.push_back("meddles");
    gList->Add(third);
    gList->Run();
}

// Log and list pointer are globals, so both are set afresh for each test.
struct ExitList : ::testing::Test {
    void SetUp() override {
        gLog.clear();
        gList = &list;
    }
    void TearDown() override { gList = nullptr; }
    ExitFunctionList list;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(ExitList, FunctionsRunInTheirOrderThenTheSingletonsInTheirs) {
    // A function added twice runs twice, and a null one is dropped, so four additions count as
    // three. The deleters are not part of the count.
    list.Add(second);
    list.Add(first);
    list.Add(second);
    list.Add(nullptr);
    // Named in another order than they go.
    list.SetDeleter(ExitSingleton::SpeechHandler, speech);
    list.SetDeleter(ExitSingleton::Movie, movie);
    list.SetDeleter(ExitSingleton::MovableBitmap, bitmap);
    list.SetDeleter(ExitSingleton::TextPageObjects, textObjects);
    list.SetDeleter(ExitSingleton::SharedGLContext, glContext);
    EXPECT_EQ(list.Count(), 3u);
    list.Run();
    EXPECT_EQ(gLog, (Log{"second", "first", "second", "gl", "text", "bitmap", "movie", "speech"}));
}

// Only the singletons that were made have deleters; a cleared one is skipped.
TEST_F(ExitList, OnlyTheSingletonsNamedAreDeleted) {
    struct Case {
        const char* name;
        std::vector<ExitSingleton> made;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"the speech handler alone", {ExitSingleton::SpeechHandler}, {"speech"}},
        {"context and bitmap",
         {ExitSingleton::MovableBitmap, ExitSingleton::SharedGLContext},
         {"gl", "bitmap"}},
        {"text and movie", {ExitSingleton::Movie, ExitSingleton::TextPageObjects}, {"text", "movie"}},
    };
    // Indexed by the enum's value, so the order here has to be that of ExitSingleton.
    const ExitFunction deleters[kExitSingletonCount] = {glContext, textObjects, bitmap, movie, speech};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLog.clear();
        // A list that has run takes nothing more, so each case needs a new one.
        ExitFunctionList fresh;
        for (ExitSingleton s : c.made)
            fresh.SetDeleter(s, deleters[size_t(s)]);
        fresh.Run();
        EXPECT_EQ(gLog, c.expected);
    }
    gLog.clear();
    list.SetDeleter(ExitSingleton::MovableBitmap, bitmap);
    // Setting null takes back the deleter named just before.
    list.SetDeleter(ExitSingleton::MovableBitmap, nullptr);
    list.Run();
    EXPECT_TRUE(gLog.empty());
}

// The run begins before its first function is called, so what meddles adds is already refused and
// its nested Run returns without calling anything.
TEST_F(ExitList, ItRunsOnceAndTakesNothingAfterwards) {
    list.Add(first);
    list.Add(meddles);
    list.Add(second);
    list.SetDeleter(ExitSingleton::SpeechHandler, speech);
    EXPECT_FALSE(list.HasRun());
    list.Run();
    // The function's own additions and second run did nothing.
    EXPECT_EQ(gLog, (Log{"first", "meddles", "second", "speech"}));
    EXPECT_TRUE(list.HasRun());

    gLog.clear();
    list.Add(third);
    list.SetDeleter(ExitSingleton::SharedGLContext, glContext);
    list.Run();
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(list.Count(), 0u);
}

// The program's list runs at process exit after the first addition, and
// once only when the program's quit path ran it already.
TEST(ProcessExitFunctions, RunAtExitOnceWhetherOrNotTheQuitPathRanThem) {
    // Each EXPECT_EXIT body runs in a child process, so its additions and its exit leave the test
    // program alone. This style starts the child by running the test binary anew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit check matches what the child writes to stderr. The lambda is static because a local
    // struct's functions cannot use automatic variables of the enclosing function.
    static const auto say = [](const char* what) {
        std::fputs(what, stderr);
        std::fflush(stderr);
    };
    struct Said {
        static void one() { say("[one]"); }
        static void two() { say("[two]"); }
        static void speech() { say("[speech]"); }
    };
    // The pattern is anchored at both ends, so a function that ran twice would fail it. The speech
    // deleter is named before the second function is added and still comes last.
    EXPECT_EXIT(
        {
            AddExitFunction(Said::one);
            SetExitSingletonDeleter(ExitSingleton::SpeechHandler, Said::speech);
            AddExitFunction(Said::two);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^\\[one\\]\\[two\\]\\[speech\\]$");
    // The first explicit run prints before "[quit]". Neither the second run nor the process exit
    // may print anything after it.
    EXPECT_EXIT(
        {
            AddExitFunction(Said::one);
            RunExitFunctions();
            say("[quit]");
            RunExitFunctions();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^\\[one\\]\\[quit\\]$");
}
