#pragma once
// The user's documents folder: the home folder plus the main bundle's
// localised name for "Documents" when that folder exists; else the home
// folder when it exists; else "/" plus the name when that exists; else "/".

#include <string>

std::string EXDocumentsDirectory();
