#pragma once
// Turning what a call threw into a status, at every callback and interface
// boundary of the audio engine: out of memory -108, a thrown integer its
// value, a CAException its status, anything else -1.

#include "framework/files/FileException.h"

#include <cstdint>

// The status of the exception being handled; only inside a catch block.
int32_t CAStatusOfCaughtException() noexcept;

// Runs `body` (which answers a status) and answers its status, or that of
// what it threw.
template <class Body> int32_t CACatchStatus(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return CAStatusOfCaughtException();
    }
}
