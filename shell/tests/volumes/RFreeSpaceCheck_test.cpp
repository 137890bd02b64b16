/*
 * Checks when too little disk space gives a warning and when it ends the program. The free-bytes
 * reader, the alert service and the process exit are replaced, so a test sets gFree and
 * gReadError, calls CheckFreeDiskSpace and looks at what was shown. With a first argument of 1 a
 * shortage shows an alert and answers 1; with 0, at start-up, it shows a system notice and exits.
 */
#include "shell/volumes/RFreeSpaceCheck.h"

#include "shell/RStartupNotices.h"

#include "framework/global/NeighbourServices.h"
#include "framework/tests/events/EventTestSetup.h"
#include "platform/display/SystemNotice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Pictorion;

struct Ended {
    int status;
};
// Stands in for the process exit: throwing leaves CheckFreeDiskSpace without returning into it and
// without ending the test program.
void throwEnd(int status) {
    throw Ended{status};
}

uint64_t gFree = 0;
// When not zero, the reader fails with this value and leaves its output unwritten.
int32_t gReadError = 0;
int32_t scriptedFreeBytes(uint64_t* out) {
    if (gReadError) return gReadError;
    *out = gFree;
    return 0;
}

struct Alerts : RAlertService {
    std::vector<std::string> shown;
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString* second, int16_t,
                     int16_t) override {
        // Kind, text and second text go into one string, so a whole warning is compared at once.
        shown.push_back(std::to_string(kind) + " " + text.c_str() + " / " +
                        (second ? second->c_str() : ""));
        return 4;
    }
};

class FreeSpace : public HeadlessToolbox {
  protected:
    void SetUp() override {
        HeadlessToolbox::SetUp();
        previousReader = SetFreeBytesReader(scriptedFreeBytes);
        previousAlerts = SetAlertService(&alerts);
        SetProcessExit(throwEnd);
        plat::setNoticeAnswerer([this](const plat::Notice& n) {
            notices.push_back(n.title);
            return plat::NoticeAnswer{};
        });
        // The table test ends with a read error still set in this global, so it has to be cleared
        // before each test.
        gReadError = 0;
        EnableFreeSpaceCheck();
    }
    void TearDown() override {
        DisableFreeSpaceCheck();
        plat::setNoticeAnswerer(nullptr);
        SetProcessExit(nullptr);
        SetAlertService(previousAlerts);
        SetFreeBytesReader(previousReader);
        HeadlessToolbox::TearDown();
    }
    Alerts alerts;
    std::vector<std::string> notices;
    RFreeBytesReader previousReader = nullptr;
    RAlertService* previousAlerts = nullptr;
};

constexpr uint64_t kMB = 1 << 20;

// Free space is compared in bytes with the request.
TEST_F(FreeSpace, WarnsOnlyWhenThereIsNoMoreThanTheRequest) {
    // Short means free <= megabytes * 1,048,576: for 1 MB, 1,048,576 bytes are short and 1,048,577
    // are not. UINT64_MAX megabytes do not fit into 64 bits as bytes, and must count as short
    // instead of wrapping round.
    struct Case {
        uint64_t free;
        uint64_t megabytes;
        int32_t readError;
        int16_t short_;
    } const cases[] = {
        {kMB, 1, 0, 1},                   // exactly 1 MB: short
        {kMB + 1, 1, 0, 0},               // 1 MB and a byte: enough
        {kMB - 1, 1, 0, 1}, {0, 0, 0, 1}, // nothing free, nothing asked: still not more
        {1, 0, 0, 0},       {UINT64_MAX, UINT64_MAX, 0, 1}, // a request beyond any disk
        {0, 1, 10307, 0},                                   // unreadable: no warning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.free) + " for " + std::to_string(c.megabytes));
        alerts.shown.clear();
        gFree = c.free;
        gReadError = c.readError;
        EXPECT_EQ(CheckFreeDiskSpace(1, c.megabytes), c.short_);
        const std::vector<std::string> warning = {
            "0 CheckFreeSpaceString.Title / CheckFreeSpaceString.Message"};
        EXPECT_EQ(alerts.shown, c.short_ ? warning : std::vector<std::string>{});
    }
}

TEST_F(FreeSpace, NothingWhileTheButtonIsDownOrTheCheckIsOff) {
    gFree = 0;
    plat::InputEvent press;
    press.kind = plat::InputEvent::Kind::MouseDown;
    plat::events().deliverInput(press);
    EXPECT_EQ(CheckFreeDiskSpace(1, 1), 0);
    press.kind = plat::InputEvent::Kind::MouseUp;
    plat::events().deliverInput(press);
    // The button is up again before the check is turned off, so each cause is tried alone. The
    // last call, with neither, answers 1.
    DisableFreeSpaceCheck();
    EXPECT_EQ(CheckFreeDiskSpace(1, 1), 0);
    EXPECT_TRUE(alerts.shown.empty());
    EnableFreeSpaceCheck();
    EXPECT_EQ(CheckFreeDiskSpace(1, 1), 1);
}

TEST_F(FreeSpace, EnableAndDisableAnswerTheFormerState) {
    EXPECT_EQ(DisableFreeSpaceCheck(), 1);
    EXPECT_EQ(DisableFreeSpaceCheck(), 0);
    EXPECT_EQ(EnableFreeSpaceCheck(), 0);
    EXPECT_EQ(EnableFreeSpaceCheck(), 1);
}

// At start-up the system's note is shown and the program ends with status 1.
TEST_F(FreeSpace, AtStartUpAFullDiskEndsTheProgram) {
    gFree = kMB / 2;
    try {
        // Half a megabyte against one: the replaced exit throws, so the next line is reached only
        // if the program did not end.
        CheckFreeDiskSpace(0, 1);
        FAIL() << "the program went on";
    } catch (const Ended& end) {
        EXPECT_EQ(end.status, 1);
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(alerts.shown.empty());
    gFree = 2 * kMB;
    EXPECT_EQ(CheckFreeDiskSpace(0, 1), 0);
}

} // namespace
