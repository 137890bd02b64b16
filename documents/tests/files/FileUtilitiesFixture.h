#pragma once
// What the file utilities' tests share: a temporary home folder, the memory
// layer and the bitmap drawers, an alert that records its texts and kinds,
// and the layers above as a double that counts what it was asked.

#include "documents/files/FileMediaServices.h"

#include "framework/bitmaps/bmDraw.h"
#include "framework/files/FileException.h"
#include "framework/global/NeighbourServices.h"
#include "framework/memory/memory.h"
#include "framework/tests/files/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace filestest {

// A four-character code from text.
inline uint32_t code4(const std::string& text) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | (i < text.size() ? uint8_t(text[i]) : 0);
    return value;
}

struct RecordingAlerts : Pictorion::RAlertService {
    struct Shown {
        std::string text;
        int16_t kind;
    };
    std::vector<Shown> shown;
    int16_t answer = 4;
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        shown.push_back({text.c_str(), kind});
        return answer;
    }
};

struct FakeFileMedia : Pictorion::RFileMediaServices {
    bool easel = false;
    int dialogs = 0;
    // When set, the sound export fails with it.
    int32_t exportFailure = 0;
    std::vector<std::string> exported;
    bool typesThrow = false;
    bool IsEaselCurrent() override { return easel; }
    void RunUnknownFileKindDialog() override { ++dialogs; }
    int32_t ExportSoundToAIFF(const fileSpec& source, const fileSpec& aiff,
                              Pictorion::SoundImportProgress progress) override {
        exported.push_back(aiff.path());
        if (exportFailure) return exportFailure;
        return RFileMediaServices::ExportSoundToAIFF(source, aiff, progress);
    }
    std::vector<uint32_t> GetSupportedFileTypes() override {
        if (typesThrow) throw CAException(-50);
        return RFileMediaServices::GetSupportedFileTypes();
    }
};

class FileUtilitiesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(memInit(), 0);
        bmInstallPortDrawing();
        previousAlerts = Pictorion::SetAlertService(&alerts);
        previousMedia = Pictorion::SetFileMediaServices(&media);
    }
    void TearDown() override {
        Pictorion::SetFileMediaServices(previousMedia);
        Pictorion::SetAlertService(previousAlerts);
    }
    fileSpec spec(const std::string& name) const {
        return fileSpec(tree.path(name).c_str(), fileEncodingPOSIX);
    }

    TempTree tree;
    RecordingAlerts alerts;
    FakeFileMedia media;
    Pictorion::RAlertService* previousAlerts = nullptr;
    Pictorion::RFileMediaServices* previousMedia = nullptr;
};

} // namespace filestest
