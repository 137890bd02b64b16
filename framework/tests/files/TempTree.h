#pragma once
// A temporary folder for file tests, also standing in as HOME and the XDG
// folders, removed with everything in it at the end.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempTree {
  public:
    TempTree() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "daubery-files-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        root_ = std::filesystem::canonical(root_);
        ::setenv("HOME", root_.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / ".cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / ".local/share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root_ / ".local/state").c_str(), 1);
        saved_ = std::filesystem::current_path();
    }
    ~TempTree() {
        std::filesystem::current_path(saved_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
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
    std::filesystem::path root_;
    std::filesystem::path saved_;
};
