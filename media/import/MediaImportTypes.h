#pragma once
// What the media open dialog offers for each dialog kind and the sizes it
// works out: the type list and the type menu's entries, the title and
// button keys, which files a type-menu choice lists, the file size and
// date lines of the preview column, and the place a new movie takes on
// the canvas.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace Pictorion {

// The text of a key in a string table, the key itself when it has none.
std::string LocalizedText(const char* table, const char* key);

// The dialog kinds.
enum : int32_t {
    kDialogOpenProject = 101,
    kDialogAddPicture = 111,
    kDialogImportSound = 112,
    kDialogAddMovie = 113,
    kDialogAddFlash = 114,
    kDialogImportBackground = 115,
    kDialogOpenPicture = 116,
    kDialogImportSong = 134,
    kDialogIdeaMachine = 239,
    kDialogOpenGeneric = 333,
};

// The type menu's "all types" filter.
constexpr uint8_t kAllTypes = 255;

// The types a dialog kind lists, in order; empty for a kind without a list.
std::vector<uint32_t> BuildTypeList(int32_t dialogKind, bool supportsAAC, bool mpeg4);
// The keys of the type menu's entries in "FILE TYPE DESCRIPTIONS" (the
// second one the separator "-"); empty for a kind without a type menu.
std::vector<std::string> TypePopupKeys(int32_t dialogKind, bool supportsAAC);
// The type filter a type-menu item sets: 255 for item 0, n - 2 from 2 on.
uint8_t TypeFilterOfMenuItem(int32_t item);
// Whether a file of the type is listed under the filter. `readable` tells
// whether a picture reader is there for it (asked for kinds 111 and 115).
bool TypeAdmitted(int32_t dialogKind, const std::vector<uint32_t>& list, uint8_t filter,
                  uint32_t type, bool readable);
// The picture types the program's picture reader decodes.
bool PictureTypeReadable(uint32_t type);
// The sound types a selection plays as a preview ('band' too).
bool IsPreviewSoundType(uint32_t type);

// Whether a dialog of the kind lists a folder: the Idea Machine's own
// dialog lists every one; the others leave out the Idea Machine's folder
// (or a link to it) when it exists.
bool FolderListed(int32_t dialogKind, const std::string& folder, const std::string& ideaMachine);
// The creation flags of a kind's open dialog: the Idea Machine's makes no
// new folders.
uint32_t OpenDialogFlags(int32_t dialogKind);

// The keys of a kind's title and action button in "NavigationStrings";
// null for none (the dialog's own).
const char* OpenDialogTitleKey(int32_t dialogKind);
const char* OpenDialogButtonKey(int32_t dialogKind);

// "n bytes" up to 1024 bytes, "n KB" below 1024 KB, then "n.nn MB" and
// "n.nn GB" (units of 1024), with the unit texts given.
std::string FormatFileSize(uint64_t bytes, const std::string& bytesUnit, const std::string& kb,
                           const std::string& mb, const std::string& gb);
// The same with the units of "NavigationStrings".
std::string FormatFileSize(uint64_t bytes);
// A date as a long date in local time ("2 January 2027, 14:05").
std::string FormatLongDate(std::time_t when);

// The size a movie of that box takes on the canvas: each side clamped to
// the canvas's less 44 and raised to 56 when 55 or less (200 x 150 for
// placements 9 and 10).
dcPoint MovieSize(int width, int height, const dcRect& canvas, int32_t placement);
// The movie's rectangle on the canvas for the placement (5 fill, 6 fit and
// centre, 7 and 9 centred, 10 lower left, 8 and others at (0, 0)); a movie
// larger than the canvas is fitted unless the placement is 5 or 8.
dcRect PlaceMovieRect(int width, int height, const dcRect& canvas, int32_t placement);

} // namespace Pictorion
