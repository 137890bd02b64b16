#pragma once
// Opening links and mail addresses with the desktop's own handler. Only
// http, https and mailto addresses are opened; the address is one argument
// of `xdg-open`, started with posix_spawn, so no shell ever reads it.

#include "platform/core/Status.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Starts a program with an argument vector (argv[0] is the program, found
// on PATH); 0 when it started, else an error status.
using LaunchSpawner = std::function<Status(const std::vector<std::string>& argv)>;

// The real spawner: posix_spawnp, the child not waited for.
Status spawnDetached(const std::vector<std::string>& argv);

// The spawner used by openURL; tests install a fake one. None restores the
// real spawner.
void setSpawner(LaunchSpawner spawner);

// True for an address openURL accepts: an http, https or mailto scheme (any
// case) followed by something, and no control characters or spaces.
bool isOpenableURL(std::string_view url);

// kStatusParam for an address that is not openable; else the spawner's
// status for {"xdg-open", url}.
Status openURL(std::string_view url);

// Opens a file with the desktop's handler for its kind: the spawner's status
// for {"xdg-open", path}. The path must be absolute (so it never reads as
// an option or an address; kStatusParam otherwise) and name an existing
// file (kStatusFileNotFound).
Status openPath(const std::string& path);
// Shows a folder in the desktop's file manager: the spawner's status for
// {"xdg-open", path}; the path must be absolute (kStatusParam) and name an
// existing folder (kStatusFileNotFound).
Status openFolder(const std::string& path);

// A new mail with an attachment in the user's mail program: the spawner
// starts {"xdg-email", "--utf8", "--subject", subject, "--attach", path},
// each its own argument. The spawner's status (not 0: no mail program
// could be started); once the program has ended, `ended` gets its exit
// status on the main run loop.
using MailEnded = std::function<void(int exitStatus)>;
using MailSpawner =
    std::function<Status(const std::vector<std::string>& argv, MailEnded ended)>;
Status sendMail(const std::string& subject, const std::string& path, MailEnded ended);
// The spawner sendMail uses; none restores the real one, which waits for
// the child on a thread of its own.
void setMailSpawner(MailSpawner spawner);

} // namespace plat
