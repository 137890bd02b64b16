/*
 * Checks printer listing, name validation and job submission without CUPS, then the real program
 * runner. A FakeSpawner plays back scripted results for lpstat and lp and records each argument
 * list in `calls`, so a test can compare what would have been run. The two SystemSpawner tests
 * start real programs such as echo and printenv.
 */
#include "platform/print/Printers.h"

#include "platform/core/tests/ScopedEnv.h"
#include "platform/print/tests/FakeSpawner.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

using testing::FakeSpawner;

TEST(Printers, ListsCupsDestinationsAndMarksTheDefault) {
    FakeSpawner spawner;
    // Six names give two printers: the second "Office" is a duplicate, and "bad name", "a/b" and
    // the empty name are not valid. The order of first appearance is kept.
    spawner.printers({"Office", "Kitchen_Laser", "Office", "bad name", "a/b", ""}, "Kitchen_Laser");
    const std::vector<PrinterInfo> list = listPrinters(spawner);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Office");
    EXPECT_FALSE(list[0].isDefault);
    EXPECT_EQ(list[1].name, "Kitchen_Laser");
    EXPECT_TRUE(list[1].isDefault);
}

TEST(Printers, OnlyTheFirstDefaultLineCounts) {
    FakeSpawner spawner;
    spawner.printers({"Office", "Den"}, "Den");
    spawner.answer(
        "lpstat", "-d",
        {kStatusOK, 0, "system default destination: Den\nsystem default destination: Office\n"});
    const std::vector<PrinterInfo> list = listPrinters(spawner);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0].isDefault);
    EXPECT_TRUE(list[1].isDefault);
}

TEST(Printers, NoCupsProgramsOrAFailingLpstatMeanNoPrinters) {
    FakeSpawner missing; // every program is missing
    EXPECT_TRUE(listPrinters(missing).empty());
    FakeSpawner failing;
    // The program ran (kStatusOK) but exited with 1, so the name it printed must not be taken as a
    // printer.
    failing.answer("lpstat", "-e", {kStatusOK, 1, "Office\n"});
    EXPECT_TRUE(listPrinters(failing).empty());
}

TEST(Printers, NamesCupsWouldRefuseAreInvalid) {
    for (const char* good : {"Office", "HP_LaserJet-4", "p.1@home"})
        EXPECT_TRUE(isValidPrinterName(good)) << good;
    for (const char* bad : {"", "two words", "a/b", "a#b", "it's", "q\"", "tab\t"})
        EXPECT_FALSE(isValidPrinterName(bad)) << bad;
    // Each character is allowed here, so the length alone makes it invalid.
    EXPECT_FALSE(isValidPrinterName(std::string(128, 'p')));
}

TEST(Printers, SubmitPassesEveryPartAsItsOwnArgument) {
    FakeSpawner spawner;
    spawner.answer("lp", "", {kStatusOK, 0, "request id is Office-1 (1 file(s))\n"});
    EXPECT_EQ(submitToPrinter(spawner, "Office", "My \"drawing\"; rm -rf ~\n", "/tmp/x.pdf"),
              kStatusOK);
    ASSERT_EQ(spawner.calls.size(), 1u);
    // Quotes, semicolon and tilde stay as typed inside one argument; only the newline is changed,
    // to a space.
    const std::vector<std::string> expected{
        "lp", "-d", "Office", "-t", "My \"drawing\"; rm -rf ~ ", "/tmp/x.pdf"};
    EXPECT_EQ(spawner.calls[0], expected);
}

// The paper goes to lp as the media option only when it is a standard one.
TEST(Printers, SubmitAsksForThePaperByItsName) {
    // The match is exact, case included: "a4" or a standard name with more text after it adds no
    // option, and the job is still submitted.
    struct Case {
        const char* paper;
        std::vector<std::string> options;
    } cases[] = {
        {"A4", {"-o", "media=A4"}},
        {"Letter", {"-o", "media=Letter"}},
        {"Legal", {"-o", "media=Legal"}},
        {"", {}},
        {"Postcard", {}},
        {"a4", {}},
        {"A4 -o page-ranges=1", {}},
        {"A4,sides=two", {}},
        {"-h", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        FakeSpawner spawner;
        spawner.answer("lp", "", {kStatusOK, 0, ""});
        ASSERT_EQ(submitToPrinter(spawner, "Office", "t", "/tmp/x.pdf", c.paper), kStatusOK);
        std::vector<std::string> expected{"lp", "-d", "Office", "-t", "t"};
        expected.insert(expected.end(), c.options.begin(), c.options.end());
        expected.push_back("/tmp/x.pdf");
        EXPECT_EQ(spawner.calls.at(0), expected);
    }
}

TEST(Printers, SubmitRefusalsAndFailures) {
    FakeSpawner spawner;
    // lp is set to fail, so the kStatusParam results below can only come from checks made before
    // it is run; the empty `calls` confirms that.
    spawner.answer("lp", "", {kStatusOK, 1, ""});
    EXPECT_EQ(submitToPrinter(spawner, "bad name", "t", "/tmp/x.pdf"), kStatusParam);
    EXPECT_EQ(submitToPrinter(spawner, "Office", "t", "x.pdf"), kStatusParam);
    EXPECT_EQ(submitToPrinter(spawner, "Office", "t", "-o.pdf"), kStatusParam);
    EXPECT_TRUE(spawner.calls.empty());
    EXPECT_EQ(submitToPrinter(spawner, "Office", "t", "/tmp/x.pdf"), kPrintGeneralError);
    FakeSpawner noLp;
    EXPECT_EQ(submitToPrinter(noLp, "Office", "t", "/tmp/x.pdf"), kStatusFileNotFound);
}

TEST(Printers, LongTitlesAreCutWhereACharacterStarts) {
    FakeSpawner spawner;
    spawner.answer("lp", "", {kStatusOK, 0, ""});
    // 254 bytes plus two pairs make 258. The first pair takes bytes 255 and 256 and does not fit
    // whole, so the title ends at 254 and no half character reaches lp.
    std::string title(254, 'a');
    title += "\xC3\xA9\xC3\xA9"; // two two-byte characters across the limit
    ASSERT_EQ(submitToPrinter(spawner, "Office", title, "/tmp/x.pdf"), kStatusOK);
    EXPECT_EQ(spawner.calls[0][4], std::string(254, 'a'));
}

TEST(SystemSpawner, RunsAProgramWithoutAShellAndCapturesItsOutput) {
    Spawner& s = systemSpawner();
    // A shell would split at the semicolon and expand $HOME and the star.
    SpawnResult r = s.run({"echo", "a;b", "$HOME", "*"});
    EXPECT_EQ(r.status, kStatusOK);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "a;b $HOME *\n");
    // A non-zero exit is still a successful run: `status` tells whether the program ran,
    // `exitCode` how it ended.
    r = s.run({"false"});
    EXPECT_EQ(r.status, kStatusOK);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(s.run({"daubery-no-such-program"}).status, kStatusFileNotFound);
    EXPECT_EQ(s.run({}).status, kStatusParam);
}

TEST(SystemSpawner, ProgramsReadTheCLocale) {
    // The child must see C even under a German parent, since lpstat's wording follows the locale.
    testing::ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    const SpawnResult r = systemSpawner().run({"printenv", "LC_ALL"});
    EXPECT_EQ(r.output, "C\n");
}

} // namespace
} // namespace plat
