#pragma once
// File types as the program's content sees them: the content kind a file of
// a type imports as, the name ending a type is saved with, and the
// companion resource a library item of a content type carries.

#include "framework/events/RMessage.h"

#include <cstdint>
#include <string>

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
// The type code of a file, from its stored type and its name's ending: the
// ending wins over the stored type, and both agreeing give their class
// ('AIFF' for AIFF and AIFC, 'AU  ' for the u-law and A-law kinds); 'nTyp'
// when neither tells. The stored types kept are the picture, sound and
// movie types the program reads and its own document types.
uint32_t GetFileTypeCode(const fileSpec& file);
// The same from the stored type (when it could be read) and the name.
uint32_t GetFileTypeCode(uint32_t storedType, bool storedRead, const std::string& name);
// The type a name's ending gives (letters compared in lower case); 'nTyp'
// for none.
uint32_t GetTypeOfNameEnding(const std::string& name);
// 'tTHM' for Flash, sound, frame and bitmap items, 'tATX' for text items,
// 0 for others.
uint32_t GetCompanionResourceType(uint32_t contentType);

} // namespace Pictorion
