#pragma once
// File types as the program's content sees them: the content kind a file of
// a type imports as, the name ending a type is saved with, and the
// companion resource a library item of a content type carries.

#include "framework/events/RMessage.h"

#include <cstdint>

class fileSpec;

namespace Pictorion {

constexpr uint32_t kContentNotImportable = fourCC("nTyp");
constexpr uint32_t kContentMovie = fourCC("tMOV");
constexpr uint32_t kContentSound = fourCC("tWAV");
constexpr uint32_t kContentFlash = fourCC("tSWF");
constexpr uint32_t kContentBitmap = fourCC("tBMP");
constexpr uint32_t kContentMoveableBitmap = fourCC("tMBM");
constexpr uint32_t kContentFrames = fourCC("t3DA");
constexpr uint32_t kContentStamp = fourCC("tSTM");
constexpr uint32_t kContentText = fourCC("tTXT");
constexpr uint32_t kContentThumbnail = fourCC("tTHM");
constexpr uint32_t kContentTextCompanion = fourCC("tATX");

// The content kind of a file type; pictures are 'tMBM' with asMoveable 1,
// else 'tBMP'; 'nTyp' for a type that cannot be imported.
uint32_t GetContentKindForFileType(uint32_t type, int16_t asMoveable);
// The name ending of a file type, without the dot; empty for others.
const char* GetExtensionForFileType(uint32_t type);
// The type code of a file: its stored type, else the type its name ending
// has in the table GetExtensionForFileType reads (without regard to case);
// 0 when neither tells.
uint32_t GetFileTypeCode(const fileSpec& file);
// 'tTHM' for Flash, sound, frame and bitmap items, 'tATX' for text items,
// 0 for others.
uint32_t GetCompanionResourceType(uint32_t contentType);

} // namespace Pictorion
