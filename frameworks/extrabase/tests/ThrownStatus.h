#pragma once
// For tests: the status a call throws, 0 when it throws nothing.

#include "frameworks/extrabase/CAExceptionStatus.h"

#include <functional>

inline int32_t thrownStatus(const std::function<void()>& call) {
    return CACatchStatus([&] {
        call();
        return 0;
    });
}
