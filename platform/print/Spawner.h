#pragma once
// Starting outside programs: posix_spawn with an argument vector, never a
// shell. The program's standard output can be captured (up to a cap); its
// standard input is /dev/null and its error output is dropped. Messages of
// the program are read in the C locale so that they can be parsed.

#include "platform/core/Status.h"

#include <string>
#include <vector>

namespace plat {

struct SpawnResult {
    Status status = kStatusOK; // kStatusOK when the program ran and was waited for
    int exitCode = -1;         // its exit status; -1 when it did not exit normally
    std::string output;        // what it wrote to standard output
};

class Spawner {
  public:
    virtual ~Spawner() = default;
    // Runs argv[0] (found on PATH) with the arguments and waits for it.
    // kStatusParam for an empty argv, kStatusFileNotFound when the program
    // cannot be started.
    virtual SpawnResult run(const std::vector<std::string>& argv) = 0;
};

// The process's spawner over posix_spawnp.
Spawner& systemSpawner();

} // namespace plat
