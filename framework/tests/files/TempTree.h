#pragma once
// A temporary folder for file tests, also standing in as HOME and the XDG
// folders, removed with everything in it at the end, when the variables
// are put back as they were (a later test in the same process must not
// write into the removed folder and make it again).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TempTree {
  public:
    TempTree() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "daubery-files-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        root_ = std::filesystem::canonical(root_);
        set("HOME", root_);
        set("XDG_CACHE_HOME", root_ / ".cache");
        set("XDG_CONFIG_HOME", root_ / ".config");
        set("XDG_DATA_HOME", root_ / ".local/share");
        set("XDG_STATE_HOME", root_ / ".local/state");
        saved_ = std::filesystem::current_path();
    }
    ~TempTree() {
        std::filesystem::current_path(saved_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        for (const auto& [name, value] : previous_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& name) const { return (root_ / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << bytes;
        return path(name);
    }
    std::string folder(const std::string& name) const {
        std::filesystem::create_directories(root_ / name);
        return path(name);
    }

  private:
    void set(const char* name, const std::filesystem::path& value) {
        const char* was = std::getenv(name);
        previous_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
    std::filesystem::path root_;
    std::filesystem::path saved_;
};
