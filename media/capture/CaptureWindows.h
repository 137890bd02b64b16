#pragma once
// The capture windows known by class name, and the movie frame window's
// run for the canvas.

#include <cstdint>

class fileSpec;
class wkxWindow;

namespace Pictorion {

// "RVideoRecordingWindowController" and "RMovieFrameWindowController".
void RegisterCaptureWindows();

// Makes the window's toolbox window, centred on the screen below the menu
// bar; false when none can be made.
bool OpenCentred(wkxWindow& window, int width, int height);

// After a capture window has gone: the frontmost visible window of the
// program is selected again.
void SelectFrontWindow();

// Runs the movie frame window; true when the child chose a frame, with
// its id and the library it is in.
bool RunMovieFrameWindowFor(int32_t* frameId, fileSpec* library);

} // namespace Pictorion
