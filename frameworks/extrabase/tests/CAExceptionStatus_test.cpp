/*
 * Throws one value of each kind through CACatchStatus and compares the status that comes out, then
 * checks that a call without a throw keeps its own result.
 */
#include "frameworks/extrabase/CAExceptionStatus.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

TEST(CAExceptionStatus, WhatWasThrownBecomesAStatus) {
    struct Case {
        const char* what;
        std::function<void()> thrower;
        int32_t status;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, -108},
        {"a long", [] { throw -10877L; }, -10877},
        {"a short", [] { throw short(-50); }, -50},
        {"an int", [] { throw 42; }, 42},
        {"CAException", [] { throw CAException(-10868); }, -10868},
        {"anything else", [] { throw std::runtime_error("lost"); }, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CACatchStatus([&] {
                      // Should a thrower return normally, the 0 below matches no status in the
                      // table, so the case fails.
                      c.thrower();
                      return 0;
                  }),
                  c.status)
            << c.what;
    EXPECT_EQ(CACatchStatus([] { return 7; }), 7);
}

} // namespace
