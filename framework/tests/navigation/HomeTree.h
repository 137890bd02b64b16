#pragma once
// A temporary folder for a test of the file dialogs, named after the test,
// with HOME at its "home" folder and the configuration folder inside that.
// make() at set-up, remove() at tear-down: the environment is put back and
// the folder removed with everything in it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class HomeTree {
  public:
    // The folder daubery-PREFIX-PID-TEST, empty but for home/, with HOME and
    // XDG_CONFIG_HOME in it.
    void make(const std::string& prefix) {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() /
                ("daubery-" + prefix + "-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        root_ = fs::canonical(root_);
        setEnv("HOME", (root_ / "home").string());
        setEnv("XDG_CONFIG_HOME", (root_ / "home" / ".config").string());
    }
    void remove() {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        saved_.clear();
        std::filesystem::remove_all(root_);
    }
    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& rel) const { return (root_ / rel).string(); }

  private:
    void setEnv(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
