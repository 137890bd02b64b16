#pragma once
// File URLs turned into file-system references, with aliases resolved: an
// alias file is a symbolic link, resolved one step.

#include "frameworks/albumport/XTypes.h"

#include "platform/fs/FileRef.h"

using CFURLRef = plat::FileURLRef;
using FSRef = plat::FileRef;
using FSSpec = plat::ClassicFileSpec;

// -114 for a missing URL, else 0 (also when nothing resolved). The URL
// given back replaces the variable's when it differs: an existing alias
// gives its target; a path that does not exist is resolved from its
// nearest existing parent down, its last component taken under the
// resolved parent (and that one's target when it is an alias).
extern "C" OSStatus ResolveAliasesInURL(CFURLRef* url);

// Throw -114 for a missing URL and the failing status otherwise.
// `isDirectory` tells whether the URL's path ends with a separator, or,
// when the URL is reached only through its standardised path, whether it
// names a folder.
void URLToFSRef(const CFURLRef& url, FSRef& ref, Boolean& isDirectory);
void URLToFSSpec(const CFURLRef& url, FSSpec& spec);
Boolean FileExistsAtURL(const CFURLRef& url, Boolean& isDirectory);
Boolean FileExistsAtURL(const CFURLRef& url);
// Writes the POSIX path, its terminator included, into the caller's buffer
// of 256 bytes; -2110 is thrown, nothing written, for a longer path.
void FSSpecToFullPath(const FSSpec& spec, char* path);
// The program's own open dialog; an alias to the chosen file, or null when
// the user cancelled or the reply cannot be read.
AliasHandle ChooseFile();
