#pragma once
// What the file utilities need of the layers above them: whether the easel
// is the current screen (for the file-error texts), the dialog for a file
// name of no known kind, the sound layer's export of a sound file to AIFF
// and the types it reads, and the Flash player's movie bounds and frames.
// The application and the media layers install their own; tests install
// fakes. The built-in forms: no easel; the framework's dialog 128 run until
// it is dismissed; the sounds the audio foundation's file readers read
// (WAVE, AIFF, FLAC, Ogg, MP3 and any reader registered later), exported
// through the platform's sound files; a Flash movie's bounds from its
// header, and no drawing.

#include "framework/files/filePath.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

// The progress callback of a sound import: stage 0 begins, 1 reports the
// fraction done (16.16 fixed), 2 ends; an answer of 1 asks to cancel.
using SoundImportProgress = int16_t (*)(int16_t stage, int32_t fraction);

// The status of an operation the user cancelled.
constexpr int32_t kUserCancelled = -128;

// The dialog shown for a file whose name ends in no known kind.
constexpr int16_t kUnknownFileKindDialog = 128;

class RFileMediaServices {
  public:
    virtual ~RFileMediaServices() = default;
    virtual bool IsEaselCurrent();
    // Shows the dialog for an unknown name ending until it is dismissed.
    virtual void RunUnknownFileKindDialog();
    // Writes the sound of `source` as an AIFF file to the existing, empty
    // file `aiff`, reporting progress; 0 or a system status.
    virtual int32_t ExportSoundToAIFF(const fileSpec& source, const fileSpec& aiff,
                                      SoundImportProgress progress);
    // The file types the sound layer reads; throws CAException when it
    // cannot tell.
    virtual std::vector<uint32_t> GetSupportedFileTypes();
    // The bounds of a Flash movie's data; false when it is none.
    virtual bool GetFlashMovieBounds(const void* data, uint32_t size, dcRect* bounds);
    // Draws frame `frame` of a Flash ('tSWF') or 3D ('t3DA') animation's
    // data into the rectangle of the current port.
    virtual void DrawAnimationFrame(uint32_t type, const void* data, uint32_t size, int32_t frame,
                                    const dcRect& r);
};

// The installed services (null: the built-in ones); answers the previous.
RFileMediaServices* SetFileMediaServices(RFileMediaServices* services);
RFileMediaServices& GetFileMediaServices();

} // namespace Pictorion
