#pragma once
// What the framework's tests share: the status a call raises, bundles of
// the tests' own with string tables, and a clip of chosen properties.

#include "frameworks/clipsend/iMovieTrack.h"

#include "frameworks/fundora/EXOSStatusError.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Value.h"
#include "platform/core/foundation/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace clipsend_test {

// The status a call raises; 0 when it raises none.
inline OSStatus statusOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const plat::Exception& e) {
        return EXOSStatusError::statusError(e);
    }
    return noErr;
}

using Table = std::map<std::string, std::string>;

// A bundle folder at `path` whose English string tables are `tables`.
inline std::filesystem::path makeBundle(const std::filesystem::path& path,
                                        const std::map<std::string, Table>& tables) {
    const auto folder = path / "Contents" / "Resources" / "en.lproj";
    std::filesystem::create_directories(folder);
    for (const auto& [name, entries] : tables) {
        auto dictionary = plat::Value::dictionary();
        for (const auto& [key, value] : entries) dictionary->set(key, plat::Value::string(value));
        plat::writePropertyListFile(*dictionary, plat::PropertyListFormat::XML, folder / (name + ".strings"));
    }
    return path;
}

// A clip whose name, frames and standard the test chooses.
class FakeTrack : public iMovieTrack {
  public:
    FakeTrack(const std::string& file, unsigned frames, int standard, bool readOnly)
        : frames_(frames), standard_(standard), readOnly_(readOnly) {
        setFilename(file);
    }
    unsigned frameCount() const override { return frames_; }
    int videoStandardID() const override { return standard_; }
    void setVideoStandardID(int standard) override {
        if (readOnly_ && standard != standard_)
            Clipsend::raiseInMethod(iMovieExportErrVideoStandard, "FakeTrack", this, "setVideoStandardID:");
        standard_ = standard;
    }
    bool videoStandardIsReadOnly() const override { return readOnly_; }
    bool writeToFileMakingUnique(const std::string&) override { return true; }
    void setProgressObserver(std::shared_ptr<iMovieExportProgressObserver>) override {}

  private:
    unsigned frames_;
    int standard_;
    bool readOnly_;
};

// The names in a folder, sorted, joined by spaces ("" for none or no folder).
inline std::string listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

// The working folder lies in a temporary folder of the test process's
// own, removed when the tests end.
class PrivateTemporaryFolder : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "clipsend-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            folder_ = pattern;
            ::setenv("TMPDIR", folder_.c_str(), 1);
        }
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

  private:
    std::string folder_;
};

} // namespace clipsend_test
