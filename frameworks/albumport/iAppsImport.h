#pragma once
// The library import framework as the program calls it: load the import
// panel plug-ins, make a panel by its class name, set it up, run it and read
// back the chosen files and its options; and ask after the two libraries.
// Each function turns a failure raised inside into its failure value: a
// status function the status the failure carries (-1 when it carries
// none), a getter null or 0, a run -2. A null panel makes every panel
// function do nothing (status 0, null or 0, run 0).

#include "frameworks/albumport/iAppsTypes.h"

#include <cstdint>

struct _iAppsImportPanelOpaque;
using iAppsImportPanelRef = _iAppsImportPanelOpaque*;

extern const char* const kiTunesFileInfoSongNameKey; // "Name"
extern const char* const kiTunesFileInfoArtistKey;   // "Artist"
extern const char* const kiTunesFileInfoAlbumKey;    // "Album"
extern const char* const kiTunesFileInfoTimeKey;     // "Total Time"
extern const char* const kiTunesFileInfoNumberKey;   // "kiTunesFileInfoNumberKey"

// Loads every "*.importPanel" bundle directly inside the folder, which must
// be the program's own PlugIns folder (a bundle loads once; one that does
// not load, and any other folder, is skipped). 0.
OSStatus iAppsImportLoadImportPanelsFromURL(const CFURLRef& folder);
// A new panel of the registered class, with one reference for the caller;
// null for an unknown name.
iAppsImportPanelRef iAppsImportPanelNew(const CFStringRef& className);
OSStatus iAppsImportPanelDispose(iAppsImportPanelRef panel);
CFStringRef iAppsImportPanelClassName(iAppsImportPanelRef panel);
Boolean iAppsImportSourceApplicationPresents(const CFStringRef& className);

OSStatus iAppsImportPanelSetAllowsMultipleSelection(iAppsImportPanelRef panel, Boolean allows);
Boolean iAppsImportPanelAllowsMultipleSelection(iAppsImportPanelRef panel);
OSStatus iAppsImportPanelSetCanChooseDirectories(iAppsImportPanelRef panel, Boolean can);
Boolean iAppsImportPanelCanChooseDirectories(iAppsImportPanelRef panel);
OSStatus iAppsImportPanelSetCanChooseFiles(iAppsImportPanelRef panel, Boolean can);
Boolean iAppsImportPanelCanChooseFiles(iAppsImportPanelRef panel);
OSStatus iAppsImportPanelSetOptions(iAppsImportPanelRef panel, const CFDictionaryRef& options);
// A snapshot of the panel's options.
CFDictionaryRef iAppsImportPanelOptions(iAppsImportPanelRef panel);
// Types: an array of strings, or null for every file. 1 OK, 0 Cancel, -2
// not run.
int iAppsImportPanelRunModalForTypes(iAppsImportPanelRef panel, const CFArrayRef& types);
int iAppsImportPanelRunModal(iAppsImportPanelRef panel);
// The files of the last run that ended with OK; null when there were none.
CFURLArrayRef iAppsImportPanelCopyURLs(iAppsImportPanelRef panel);
CFArrayRef iAppsImportPanelCopyFilenames(iAppsImportPanelRef panel);

Boolean iAppsImportPanelIsThereIPhotoRecentDatabases();
Boolean iAppsImportPanelIsThereITunesRecentDatabases();
Boolean iAppsImportPanelIsThereITunesRecentDatabasesAccessWrite();
float iAppsImportPanelGetIPhotoApplicationVersion();
float iAppsImportPanelGetITunesApplicationVersion();

// Declared and empty.
CFArrayRef iAppsImportCopyAvailableImportPanelClassNames();
CFDictionaryRef iAppsImportInfoForImportPanelClass(const CFStringRef& className);
OSStatus iAppsImportPanelBeginSheetForDirectory(iAppsImportPanelRef panel,
                                                const CFStringRef& directory,
                                                const CFStringRef& fileName,
                                                const CFArrayRef& types, void*, void*, void*,
                                                void*);
int iAppsImportPanelRunModalForPath(iAppsImportPanelRef panel, const CFStringRef& directory,
                                    const CFStringRef& fileName, const CFArrayRef& types);
