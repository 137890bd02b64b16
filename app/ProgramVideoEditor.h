#pragma once
// The program's video-editor export framework: the export job's interface
// over Clipsend's exported functions.

#include "media/IMovieProjectWriter.h"

namespace Pictorion {

IMovieExportFramework& ProgramVideoEditor();

} // namespace Pictorion
