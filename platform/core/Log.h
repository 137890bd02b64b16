#pragma once
// The debug log: lines go to standard error when DAUBERY_DEBUG is set in the
// environment. Never log a password, key or token.

#include <cstdarg>

namespace plat {

enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

// True when the debug log is on (DAUBERY_DEBUG set and not "0").
bool logEnabled();

// Writes one line "Pictorion[<level>] <text>" when the log is on.
void logf(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void vlogf(LogLevel level, const char* format, va_list args);

} // namespace plat
