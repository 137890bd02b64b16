#pragma once
// The framework's working folder: the system's temporary folder followed by
// "<application bundle folder name>.<framework bundle identifier>". Movies
// on their way to clips and the temporary sound files of the conversions
// are written there.

#include <string>

// Made (0777) on every call when missing, a plain file in its place
// removed first; the same path for the life of the process, returned even
// when it cannot be made.
const std::string& iMovieExportGetTemporaryDirectory();
