#pragma once
// The user's special folders, mapped to the XDG base and user folders.

#include <optional>
#include <string>

namespace plat {

enum class SpecialFolder {
    Documents,          // the XDG documents folder, else ~/Documents
    ApplicationSupport, // $XDG_DATA_HOME/daubery
    Caches,             // $XDG_CACHE_HOME/daubery
    Preferences,        // $XDG_CONFIG_HOME/daubery
    State,              // $XDG_STATE_HOME/daubery
    TemporaryItems,     // $XDG_CACHE_HOME/daubery/Temporary Items
    Home,               // $HOME
    Pictures,           // the XDG pictures folder, else ~/Pictures
    Music,              // the XDG music folder, else ~/Music
    Videos,             // the XDG videos folder, else ~/Videos
};

// The folder's path, made (with its parents, mode 0700) when `create` is set.
// Nothing with `error` set when HOME is unknown or the folder cannot be had.
std::optional<std::string> findSpecialFolder(SpecialFolder folder, bool create, int& error);
// The documents folder's path without making it; empty when there is none.
std::string documentsFolder();

// The account name of the process's user from the password database; for
// the super-user or a user without an entry the log-in name (of the
// terminal, else $LOGNAME or $USER), else the database's name; empty when
// none is known.
std::string accountUserName();

} // namespace plat
