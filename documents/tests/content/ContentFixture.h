#pragma once
// The content manager's and the library locations' surroundings: the layers
// over a temporary bundle and home folder, alerts answered by the test and
// recorded, the shell's content services recorded (the end of the program
// is thrown as ProgramEnded), and scripted discs.

#include "documents/content/ContentServices.h"
#include "documents/tests/folders/FoldersFixture.h"

#include "archive/resArchive.h"
#include "framework/global/NeighbourServices.h"
#include "platform/fs/Volumes.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace content_test {

struct ProgramEnded {
    int status;
};

// Alerts: each shown one is recorded as "kind text", and answered by the
// next scripted answer (a code, or a step that returns one); 0 when none is
// left.
struct ScriptedAlerts : Pictorion::RAlertService {
    std::vector<std::string> shown;
    std::deque<std::function<int16_t()>> answers;
    int16_t RunAlert(const tString& text, int16_t kind, int32_t, const tString*, int16_t,
                     int16_t) override {
        shown.push_back(std::to_string(kind) + " " + text.c_str());
        if (answers.empty()) return 0;
        std::function<int16_t()> next = std::move(answers.front());
        answers.pop_front();
        return next();
    }
    void answer(int16_t code) {
        answers.push_back([code] { return code; });
    }
};

struct RecordingServices : Pictorion::RContentServices {
    std::vector<int16_t> standardAlerts;
    std::vector<uint32_t> delays;
    int reloads = 0;
    std::function<void()> onReload;
    void ShowStandardAlert(int16_t id) override { standardAlerts.push_back(id); }
    void EndProgram(int status) override { throw ProgramEnded{status}; }
    void Delay(uint32_t ticks) override { delays.push_back(ticks); }
    void ReloadFolderLayout() override {
        ++reloads;
        if (onReload) onReload();
    }
};

class ContentFixture : public FoldersFixture {
  protected:
    void SetUp() override {
        FoldersFixture::SetUp();
        ASSERT_EQ(resStartup(), 0);
        previousAlerts = Pictorion::SetAlertService(&alerts);
        previousServices = Pictorion::SetContentServices(&services);
    }
    void TearDown() override {
        Pictorion::SetContentServices(previousServices);
        Pictorion::SetAlertService(previousAlerts);
        plat::clearScriptedMounts();
        plat::setVolumeUnmounter(nullptr);
        resShutdown();
        FoldersFixture::TearDown();
    }
    // The bundle's Resources, the data folder, and a folder that stands for
    // the disc once mounted.
    std::string base(const std::string& below = "") const {
        return below.empty() ? resources : resources + "/" + below;
    }
    std::string data(const std::string& below = "") const {
        return home(".local/share/daubery") + (below.empty() ? "" : "/" + below);
    }
    std::string volume(const std::string& name, const std::string& below = "") const {
        return home("Volumes/" + name) + (below.empty() ? "" : "/" + below);
    }
    // Mounts the folder of `volume` as a scripted volume.
    void mount(const std::string& name, bool ejectable = true) {
        std::filesystem::create_directories(volume(name));
        ASSERT_EQ(plat::scriptMount(volume(name), ejectable), 0);
    }
    // One of the tests' archives (alpha or beta) copied to a path.
    static void place(const std::string& archive, const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(std::string(DAUBERY_CONTENT_ARCHIVES) + "/" + archive + ".qvk",
                                   path, std::filesystem::copy_options::overwrite_existing);
    }

    ScriptedAlerts alerts;
    RecordingServices services;
    Pictorion::RAlertService* previousAlerts = nullptr;
    Pictorion::RContentServices* previousServices = nullptr;
};

} // namespace content_test
