#pragma once
// A lock that keeps one resource of an open archive protected while it
// lives. Locks on one resource are counted in a process-wide table: the
// first sets the resource's protected flag, the last one gone clears it.
// Used from the user-interface thread only.

#include "archive/resArchive.h"
#include "framework/memory/OpNew.h"

#include <cstddef>
#include <cstdint>

class ResLock : public OpNew {
  public:
    // Finds the resource in `archive`, or in every open archive from the
    // current one when none is given, and counts the lock. The result is in
    // error(): 0, the library's last error for a missing resource (10403),
    // or its error when the protected flag was refused (the lock still
    // counts then). `outHandle`, when given, is set to the null handle first
    // and receives the handle only on success.
    ResLock(resArchive archive, uint32_t type, uint16_t id, resObject* outHandle = nullptr);
    virtual ~ResLock();
    ResLock(const ResLock&) = delete;
    ResLock& operator=(const ResLock&) = delete;

    int32_t error() const { return error_; }
    resObject handle() const { return handle_; }

  private:
    resObject handle_;
    int32_t error_ = 0;
};

// Live locks on the resource (for tests and checks).
size_t ResLockCount(resObject handle);
