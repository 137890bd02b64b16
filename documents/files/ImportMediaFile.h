#pragma once
// Opening an outside picture, sound, Flash or movie file as a data source by
// its file type: pictures become JPEG image records, sounds the program's
// sound container, Flash and movie files their bytes in memory with the
// movie's bounds. Failures that the caller shows go to an error text.

#include "documents/files/FileMediaServices.h"
#include "framework/files/filePath.h"
#include "framework/graphics/rects.h"
#include "framework/memory/PolyBuf.h"
#include "framework/text/tString.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

// The answer when a file gives no data.
constexpr int32_t kImportNoData = -1;
// Bytes the import reads into memory at the most.
constexpr uint32_t kImportMaxBytes = 512u << 20;

// Opens the file as a data source in *data, by its type ('BMPf', 'JPEG',
// 'GIFf', 'PICT', 'SWFL', 'MooV', 'mpeg', 'mpg4', the sound types, or 0 to
// go by the last three letters of its name). 0 on success, and 0 with no
// data for a type that cannot be imported; for an unknown name ending the
// dialog 128 is shown first. -1 when a picture or sound gives no data, else
// a system status. *bounds receives the picture's or movie's bounds, *size
// the data's size; *errorText (when given) a text for the caller to show.
int32_t ImportMediaFile(PolyBuf** data, uint32_t fileType, const fileSpec& file, dcRect* bounds,
                        uint32_t* size, tString* errorText, SoundImportProgress progress);

// A sound of any type the sound layer reads, through a temporary AIFF file
// in the private temporary-items folder (removed again). Throws CAException
// with the status when the conversion fails.
int32_t ImportAudioFile(PolyBuf** data, const fileSpec& file, uint32_t* size, tString* errorText,
                        SoundImportProgress progress);

// The text for a sound import's result code: 0 "InternalError" (table
// "ImportExport"); 4 (cleared to 0) and 8 an empty text; 1 to 11
// "UnknownFileFormat" (table "AudioErrorStrings", "%@" standing for the
// file's name); above 11 the text is left alone.
void SetAudioErrorText(uint16_t* code, const fileSpec& file, tString* text);

// The file types the sound layer reads; none when it cannot tell.
std::vector<uint32_t> GetSupportedAudioFileTypes();

// Deletes a data source; none is ignored.
void DisposePolyBuf(PolyBuf* data);

} // namespace Pictorion
