/*
 * Writes debug lines to standard error behind a switch read from the environment once, so later
 * changes to the variable go unnoticed.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat {

bool logEnabled() {
    static const bool enabled = [] {
        const char* v = std::getenv("DAUBERY_DEBUG");
        return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
    }();
    return enabled;
}

void vlogf(LogLevel level, const char* format, va_list args) {
    if (!logEnabled()) return;
    // Indexed by the LogLevel value, so the order must match the enum.
    static const char* const names[] = {"error", "warning", "info", "debug"};
    // One line takes three writes; the lock keeps threads from mixing theirs.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::fprintf(stderr, "Pictorion[%s] ", names[static_cast<int>(level)]);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

void logf(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogf(level, format, args);
    va_end(args);
}

} // namespace plat
