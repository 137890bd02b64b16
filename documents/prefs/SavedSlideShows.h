#pragma once
// The logged-in user's list of slide-show project files, "Saved Slide Show"
// in the user's dictionary: POSIX paths, kept as a set (order is not kept).

#include "framework/files/filePath.h"

namespace Pictorion {

inline constexpr const char* kSavedSlideShowKey = "Saved Slide Show";

// Adds the file's path; nothing when the portfolio already lists it.
void AddSavedSlideShow(const fileSpec& file);
// Removes the file's path.
void RemoveSavedSlideShow(const fileSpec& file);

} // namespace Pictorion
