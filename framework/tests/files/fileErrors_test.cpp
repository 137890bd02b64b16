/*
 * Drives the two error translators, one fed from errno and one from platform status numbers, and
 * checks both the code they return and the error class they leave behind. The class is read
 * straight after each mapping, because the next mapping replaces it. The last two tests cover the
 * remaining state: a last error kept per thread, and a process-wide handler and retry switch that
 * together decide whether a failed operation is tried again.
 */
#include "framework/files/fileErrors.h"
#include "framework/files/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

// One input with the code and class it must give. The two tables are separate number spaces: -50
// read as an errno gives 10356 with class 0, but as a status it gives 10307 with class 1.
struct Row {
    int32_t from;
    int32_t code;
    int32_t errorClass;
};

TEST(FileErrors, ErrnoTable) {
    const Row rows[] = {
        {EPERM, 10355, 1},  {ENOENT, 10309, 1}, {EINTR, 10310, 1},        {ENOTSUP, 10310, 1},
        {ENXIO, 10305, 1},  {EISDIR, 10305, 1}, {EACCES, 10300, 1},       {EFAULT, 10307, 1},
        {ELOOP, 10307, 1},  {EEXIST, 10302, 1}, {ENOTDIR, 10311, 1},      {EINVAL, 10356, 0},
        {-50, 10356, 0},    {-37, 10356, 0},    {ETXTBSY, 10312, 1},      {ENOSPC, 10313, 1},
        {EDQUOT, 10313, 1}, {EROFS, 10317, 4},  {ENAMETOOLONG, 10354, 1}, {ENOTEMPTY, 10301, 1},
        {EBUSY, 10310, 0},  {EPIPE, 10310, 0},
    };
    for (const auto& row : rows) {
        // The mapper takes no argument and reads errno itself, so the value is set directly before
        // the call.
        errno = row.from;
        EXPECT_EQ(fileMapErrno(), row.code) << row.from;
        EXPECT_EQ(fileGetErrorClass(), row.errorClass) << row.from;
    }
    // errno 0: 0, class unchanged.
    fileMapErrnoValue(EROFS);
    // The EROFS mapping just made left class 4, so a mapper that reset the class on 0 would show
    // up below.
    errno = 0;
    EXPECT_EQ(fileMapErrno(), 0);
    EXPECT_EQ(fileGetErrorClass(), 4);
}

TEST(FileErrors, StatusTable) {
    const Row rows[] = {
        {-58, 10305, 1},
        {-55, 10315, 1},
        {-54, 10300, 1},
        {-49, 10300, 1},
        {-45, 10300, 1},
        {-42, 10300, 1},
        {-61, 10300, 1},
        {-46, 10300, 2},
        {-53, 10316, 3},
        {-35, 10316, 3},
        {-51, 10351, 1},
        {-50, 10307, 1},
        {-48, 10302, 1},
        {-47, 10301, 1},
        {-44, 10317, 4},
        {-43, 10309, 1},
        {-39, 10303, 1},
        {-37, 10311, 1},
        {-120, 10311, 1},
        {-34, 10313, 1},
        {-5000, 10300, 2},
        {-5023, 10300, 2},
        {-5026, 10300, 1},
        {-5028, 10300, 1},
        {-5032, 10300, 1},
        {-5007, 10301, 1},
        {-5010, 10301, 1},
        {-5008, 10313, 1},
        {-5009, 10303, 1},
        {-5012, 10309, 1},
        {-5018, 10309, 1},
        {-5029, 10309, 1},
        {-5016, 10316, 3},
        {-5027, 10316, 3},
        {-5017, 10302, 1},
        {-5031, 10317, 4},
        // Unknown statuses pass through with class 0.
        {-36, -36, 0},
        {-9999, -9999, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(fileMapStatus(row.from), row.code) << row.from;
        EXPECT_EQ(fileGetErrorClass(), row.errorClass) << row.from;
    }
    EXPECT_EQ(fileMapStatus(0), 0);
}

TEST(FileErrors, LastErrorIsPerThread) {
    fileSetError(10309);
    std::thread other([] {
        // The new thread starts at 0 although its creator has already set 10309, and its own 10300
        // must not leak back.
        EXPECT_EQ(fileGetLastError(), 0);
        fileSetError(10300);
        EXPECT_EQ(fileGetLastError(), 10300);
    });
    other.join();
    EXPECT_EQ(fileGetLastError(), 10309);
}

int answers = 0;
int lastClass = -1;
int askingHandler(fileErrorInfo* info) {
    // Recorded so the test can see which class reached the handler: -5016 arrives as class 3, as
    // in the status table.
    lastClass = info->errorClass;
    return answers;
}

TEST(FileErrors, AskRetryNeedsHandlerSwitchAndYes) {
    fileState& state = fileGlobals();
    // The switch and the handler outlive the test, so both are saved here and put back at the end.
    const int16_t savedRetry = state.retry;
    fileErrorHandler previous = fileSetErrorHandler(nullptr);
    state.retry = 1;
    EXPECT_FALSE(fileAskRetry(-47)); // no handler
    EXPECT_EQ(fileSetErrorHandler(askingHandler), nullptr);
    EXPECT_FALSE(fileAskRetry(0));
    answers = 0;
    EXPECT_FALSE(fileAskRetry(-47));
    answers = 1;
    EXPECT_TRUE(fileAskRetry(-5016));
    EXPECT_EQ(lastClass, 3);
    // The handler would still answer yes here, so only the switch can turn the retry down.
    state.retry = 0;
    EXPECT_FALSE(fileAskRetry(-47));
    EXPECT_EQ(fileSetErrorHandler(previous), askingHandler);
    state.retry = savedRetry;
}

} // namespace
