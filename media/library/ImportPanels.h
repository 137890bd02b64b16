#pragma once
// The program's entry into the photo and music library panels: the panel
// plug-ins loaded once from the bundle's PlugIns folder, the photo panel
// run for the paint zone with the page's picture and the easel's size, the
// music panel for the paint zone or the slide-show builder, and the chosen
// file handed back with the panel's options, kept in the user's
// preferences between runs.

#include "framework/files/filePath.h"
#include "framework/graphics/rects.h"
#include "platform/core/Value.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Pictorion {

// Codes thrown to the caller.
constexpr int32_t kLibraryAppNotInstalled = -7777;
constexpr int32_t kLibraryPageImageNotWritten = -7776;
constexpr int32_t kPhotoLibraryNoDatabase = -7775;
constexpr int32_t kMusicLibraryNoDatabase = -7774;
constexpr int32_t kLibraryMissingArgument = -1;

// The panels' class names and the keys of their options.
constexpr const char* kPhotoPanelClass = "Photopane";
constexpr const char* kMusicPanelClass = "Tunepane";
constexpr const char* kBuilderMusicPanelClass = "CarbonPickeriTunesImportPanel";
constexpr const char* kPhotoOptionsPreference = "iPhotoImportPanelOptions";
constexpr const char* kMusicOptionsPreference = "iTunesImportPanelOptions";
constexpr const char* kPhotoPageImagePathKey = "iPhotoImportPageImagePathKey";
constexpr const char* kPhotoEaselSizeKey = "iPhotoImportEaselSize";
constexpr const char* kPhotoAddToLibraryKey = "iPhotoImportOptionsAddToLibraryKey";
constexpr const char* kPhotoImportAsKey = "iPhotoImportOptionsImportAsKey";
constexpr const char* kPhotoImportHowKey = "iPhotoImportOptionsImportHowKey";
constexpr const char* kMusicAddToLibraryKey = "iTunesImportOptionsAddToLibraryKey";

// Loads the panels once; 0 when loaded now or before, -114 without the
// PlugIns folder, else the loader's status (tried again next time).
int32_t LoadImportPanels();

// Runs the photo panel; true with the chosen photo, the add-to-library
// flag and the import-as and import-how values (and a copy of the options
// when asked). Throws the codes above as RMediaStatus.
bool ImportFromPhotoLibrary(fileSpec* file, int16_t* addToLibrary, int16_t* importAs,
                            int16_t* importHow, plat::ValueRef* options = nullptr);
// Runs the music panel (the builder's variant when asked); true with the
// chosen song and the add-to-library flag (and a copy of the options).
// Throws the codes above as RMediaStatus.
bool ImportFromMusicLibrary(fileSpec* file, int16_t* addToLibrary,
                            plat::ValueRef* options = nullptr, bool builderVariant = false);

// The name a song from the music panel is kept under in the library: the
// "Name" of its options' "kSelectedFileInfoKey" information; empty without
// one.
std::string SongNameOfOptions(const plat::ValueRef& options);

// The file types the music panel lists: each type the sound layer reads,
// in its quoted form ('WAVE') and by its name endings. Empty when the
// sound layer cannot tell: the panel then lists every file.
std::vector<std::string> MusicPanelFileTypes();

// Shows the photo library's folder (the Pictures folder), or the alert
// that there is none; true either way.
bool OpenPhotoLibrary();
// Shows the Music folder, or the framework's alert when there is none.
bool OpenMusicLibrary();

// ---- the pieces, for tests ----
// The easel's size as the photo panel takes it: the canvas's width then
// its height as two 32-bit floats, in the machine's byte order.
std::array<uint8_t, 8> EaselSizeData(const dcRect& canvas);
// The photo panel's results from its options: false when one of the three
// keys is missing; import-as 1 clears the add-to-library flag.
bool ReadPhotoOptions(const plat::ValueRef& options, int16_t* addToLibrary, int16_t* importAs,
                      int16_t* importHow);
// What loads the panels from a folder (Albumport's loader, or a test's);
// answers the previous one (none: Albumport's). Forgets that they were
// loaded.
using PanelLoader = std::function<int32_t(const std::string& folder)>;
PanelLoader SetPanelLoader(PanelLoader loader);

} // namespace Pictorion
