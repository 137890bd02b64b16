#pragma once
// The save panel that names a slide-show movie: the show's name with
// ".mov", in the child's documents folder. It stands where the export
// panel of slide shows will be.

#include <string>

namespace Pictorion {

// The chosen path, empty when the panel was cancelled.
std::string ChooseMovieDestination(const std::string& showName);

} // namespace Pictorion
