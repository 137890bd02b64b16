#pragma once
// A movie placed on a page, as the exports draw it: its picture at the
// frame's time, straight from its movie (not from the playing movie on the
// stage), scaled into the object's rectangle. InstallExportMovieFrames
// gives the page-object frame renderer these operations (once; the
// program does it at start-up, and every export makes sure of it).

namespace Pictorion {

class RMovieObjectServices;

// The operations, installed unless some are there already; the ones there.
RMovieObjectServices* InstallExportMovieFrames();

} // namespace Pictorion
