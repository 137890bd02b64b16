#pragma once
// Walks a provider's whole tree, asking every folder and file what the
// panel views ask, so that a reader's fault shows while fuzzing.

#include "frameworks/albumport/iAppsImportPanelDataProvider.h"

inline void walkLibrary(iAppsFolder* folder, int depth = 0) {
    if (!folder || depth > 64) return;
    folder->displayName();
    folder->sortWeight();
    folder->icon();
    for (long i = 0; i < folder->numberOfFiles(); ++i) {
        iAppsFile* file = folder->fileAtIndex(i);
        file->URL();
        file->thumbURL();
        file->displayName();
        file->info();
    }
    for (long i = 0; i < folder->numberOfSubfolders(); ++i)
        walkLibrary(folder->subfolderAtIndex(i), depth + 1);
}
