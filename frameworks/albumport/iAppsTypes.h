#pragma once
// The values the library import framework passes around, in the names its
// interface uses: texts are plat::String, property-list values plat::Value,
// file URLs plat::FileURL. References are shared: a "Copy" function hands
// the caller a reference of its own, and a getter's answer stays valid as
// long as the caller keeps it.

#include "frameworks/albumport/XFileUtilities.h"

#include "platform/core/String.h"
#include "platform/core/Value.h"

#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using CFStringRef = plat::StringRef;
using CFTypeRef = plat::ValueRef;
using CFDictionaryRef = plat::ValueRef;
using CFMutableDictionaryRef = plat::ValueRef;
using CFArrayRef = plat::ValueRef;
using CFURLArray = std::vector<CFURLRef>;
using CFURLArrayRef = std::shared_ptr<const CFURLArray>;
using CFSetRef = std::shared_ptr<const std::set<std::string>>;

namespace iApps {

// The failure the framework raises for a broken precondition:
// "Invalid parameter not satisfying: <condition>", naming where it failed.
[[noreturn]] void raiseAssertion(const char* condition, const char* file, int line);
// A failure of the standard exception class with that reason.
[[noreturn]] void raise(const std::string& reason);

// Small readers of property-list values: nothing for a missing key or a
// value of another kind.
const plat::Dictionary* dictionaryOf(const plat::ValueRef& value);
const plat::Array* arrayOf(const plat::ValueRef& value);
std::optional<std::string> textOf(const plat::ValueRef& value);
std::optional<std::string> textAt(const plat::ValueRef& dictionary, std::string_view key);
// A truth value: a boolean, or a number (non-zero is true).
std::optional<bool> truthOf(const plat::ValueRef& value);

// `text` with every occurrence of `from` replaced by `to`, comparing
// characters exactly; nothing when `from` is empty or does not occur.
std::optional<std::string> replacingOccurrences(const std::string& text, const std::string& from,
                                                const std::string& to);
// A leading "~" (alone or before "/") replaced by the home folder.
std::string expandTilde(const std::string& path);
// Whether the path names an item the user may read.
bool isReadableItem(const std::string& path);
// Whether it names a regular file the user may read.
bool isReadableFile(const std::string& path);

} // namespace iApps

namespace iApps {

// Library files larger than this are not read.
inline constexpr size_t kLibraryFileMaxBytes = size_t{256} << 20;
// A library file read whole: valid UTF-8 text holding an XML property
// list (a binary one is no text, and is refused). Null when it cannot be
// had.
plat::ValueRef readLibraryFile(const std::string& path);
// The same for bytes in memory.
plat::ValueRef parseLibraryBytes(std::span<const uint8_t> bytes);

} // namespace iApps
