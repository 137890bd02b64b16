#pragma once
// A spawner for tests: it records every argument vector and answers from a
// table keyed by the program and its first argument, so that nothing is
// ever printed. A hook can look at a call while it happens.

#include "platform/print/Spawner.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plat::testing {

class FakeSpawner final : public Spawner {
  public:
    // The answer to `program first-argument` (first may be empty).
    void answer(const std::string& program, const std::string& first, SpawnResult r) {
        answers_[program + " " + first] = std::move(r);
    }
    // Printers as `lpstat -e` and `lpstat -d` show them.
    void printers(const std::vector<std::string>& names, const std::string& defaultName) {
        std::string list;
        for (const std::string& n : names)
            list += n + "\n";
        answer("lpstat", "-e", {kStatusOK, 0, list});
        answer("lpstat", "-d",
               {kStatusOK, 0,
                defaultName.empty() ? "no system default destination\n"
                                    : "system default destination: " + defaultName + "\n"});
    }
    std::function<void(const std::vector<std::string>&)> onRun;

    SpawnResult run(const std::vector<std::string>& argv) override {
        calls.push_back(argv);
        if (onRun) onRun(argv);
        const std::string key = argv.at(0) + " " + (argv.size() > 1 ? argv[1] : "");
        auto it = answers_.find(key);
        if (it == answers_.end()) it = answers_.find(argv.at(0) + " ");
        if (it == answers_.end()) return {kStatusFileNotFound, -1, ""};
        return it->second;
    }
    // The calls of one program.
    std::vector<std::vector<std::string>> callsOf(const std::string& program) const {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : calls)
            if (c.at(0) == program) out.push_back(c);
        return out;
    }

    std::vector<std::vector<std::string>> calls;

  private:
    std::map<std::string, SpawnResult> answers_;
};

} // namespace plat::testing
