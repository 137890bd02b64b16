#pragma once
// What the audio foundation tells of the machine, and its shared helpers:
// whether AAC can be read, the process-wide lock held around the movie
// layer's calls, unique file names, and the vector unit (none: the engine
// takes its plain paths).

#include "frameworks/extrabase/CAMutex.h"
#include "platform/core/String.h"

class AUSystem {
  public:
    // Whether a registered reader takes AAC ('M4A ') files.
    static bool SupportsAAC();
};

// One lock for the whole process.
CAMutex& AUGetGlobalQTGuard();

// A path of no file that existed: `pathWithoutExtension`.extension, else
// with " 2", " 3", ... before the extension. The file is made there, empty
// and new (never through a link someone left at that name), so the name
// stays the caller's; the caller owns the result. An empty string when no
// name can be had (the folder is missing or not writable).
plat::String AUCreateUniqueFileName(const plat::String& pathWithoutExtension,
                                    const plat::String& extension);

class CAVectorUnit {
  public:
    // Above 0: a vector unit the engine has special paths for. Always 0.
    static int sVectorUnitType;
    static int CheckVectorUnit();
};
