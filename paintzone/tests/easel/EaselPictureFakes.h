/*
 * Stands in for the user and the disk around the easel's picture operations, so that a test can
 * steer them without real dialogs. A FakePictureHost registers itself as the easel's picture host
 * while it lives; it makes FakeProject documents on request, holds the one handed to KeepDocument,
 * and gives a test access to it through project(). Scripts are queues used from the front, one
 * entry per call, while requests are appended to vectors in call order. An exhausted script has
 * its own outcome: project saves succeed, save dialogs cancel, and page writes go to the real
 * page.
 */
#pragma once
// Doubles of what the easel's picture operations work with: a host whose
// save and open dialogs, page writes, name dialog and folders follow a
// script and write down what they were asked, and a project document whose
// saves answer from a script.

#include "paintzone/easel/REaselPictures.h"

#include "documents/pages/RPage.h"
#include "framework/files/filePath.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace paintzonetest {

using namespace Pictorion;

inline fileSpec specAt(const std::filesystem::path& path) {
    return fileSpec(path.c_str(), fileEncodingPOSIX);
}

// A project document: SaveToFile answers the next scripted code (0 when
// none is left; kOutside throws the changed-outside exception) and writes
// a file for a code of 0 or 10606, as the writer does.
struct FakeProject : REaselProject {
    // FakePictureHost::WritePage uses this marker too, so in either script -1 means an exception
    // and can't be scripted as a returned error code.
    static constexpr int32_t kOutside = -1;
    explicit FakeProject(fileSpec path) : file(std::move(path)) {}
    int32_t LoadSlides(int32_t) override { return 0; }
    void ClearSlides() override {}
    fileSpec GetFile() const override { return file; }
    int16_t GetPageCount() const override { return int16_t(pages.size()); }
    // The request is logged and its code popped before anything can throw, so a failed save is
    // still recorded and a retry gets the next code. With results {10606, -1}, the first save
    // writes a file and returns 10606, the second throws and writes nothing, and the third writes
    // a file and returns 0.
    int32_t SaveToFile(const fileSpec& path, bool checkOutside) override {
        saves.push_back(std::string(path.path()) + (checkOutside ? " checked" : ""));
        const int32_t result = results.empty() ? 0 : results.front();
        if (!results.empty()) results.pop_front();
        if (result == kOutside) throw ModifiedOutside(path);
        if (result == 0 || result == 10606) std::ofstream(path.path()) << "[Pages]\n";
        return result;
    }
    // A refusal returns 1 and leaves the list alone, so GetPageCount counts accepted pictures
    // only.
    int32_t AddPage(const fileSpec& picture) override {
        if (pages.size() >= size_t(kMaxPages) || refuseAdd) return 1;
        pages.push_back(picture.path());
        return 0;
    }
    bool HasUnsavedChanges() const override { return unsaved; }
    // SaveToFile doesn't look at this flag; a save that must throw needs kOutside in results.
    bool IsModifiedOutside() const override { return outside; }
    fileSpec GetCurrentPicture() const override { return current; }
    void ForgetCurrentPicture() override { current = fileSpec(); }
    void SetNewProjectItems() override { newItems = true; }
    void SetSavedFlag(int16_t value) override { savedFlag = value; }

    fileSpec file;
    std::deque<int32_t> results;
    std::vector<std::string> saves;
    std::vector<std::string> pages;
    fileSpec current;
    bool unsaved = false, outside = false, newItems = false, refuseAdd = false;
    int16_t savedFlag = 0;
};

// The name dialog: the check it was given, its prompt and initial name.
struct FakeNameDialog : REaselNameDialog {
    // Returns at once with no answer; a test sets answer and typed itself, and can call the stored
    // check.
    void Open(int16_t p, const std::string& name, NameCheck c, int16_t warning) override {
        prompt = p;
        initial = name;
        check = std::move(c);
        takenWarning = warning;
    }
    int16_t Answer() const override { return answer; }
    std::string Name() const override { return typed; }
    const void* Identity() const override { return this; }
    int16_t prompt = 0, takenWarning = 0, answer = 0;
    std::string initial, typed;
    NameCheck check;
};

struct FakePictureHost : REaselPictureHost {
    FakePictureHost() : previous(SetEaselPictureHost(this)) {}
    ~FakePictureHost() override { SetEaselPictureHost(previous); }

    fileSpec NavigationFolder(int32_t id) override {
        return id == 4 ? easelFolder : id == 5 ? projectFolder : id == 6 ? slidesFolder : fileSpec();
    }
    fileSpec DialogFolder(int16_t kind) override { return kind == 4 ? ideaFolder : fileSpec(); }
    // The next scripted path is chosen ("" cancels, "!code" fails with the
    // code); without a script the dialog cancels.
    int32_t RunSaveDialog(int kind, const std::string& name, const std::string& extension,
                          std::string* chosen) override {
        saveDialogs.push_back(std::to_string(kind) + " " + name + extension);
        // An exhausted script and an empty entry both return 1 and leave chosen untouched, but
        // only the entry is popped.
        if (saveChoices.empty() || saveChoices.front().empty()) {
            if (!saveChoices.empty()) saveChoices.pop_front();
            return 1;
        }
        const std::string choice = saveChoices.front();
        saveChoices.pop_front();
        // The choice can't be empty here, so front() is valid. "!10606" returns 10606 without
        // setting chosen; the text after the mark must start with a number, or std::stoi throws.
        if (choice.front() == '!') return std::stoi(choice.substr(1));
        *chosen = choice;
        return 0;
    }
    bool IsSaveDialogRunning() override { return false; }
    // The next scripted result (kOutside throws), else the real save.
    int32_t WritePage(RPage& page, const fileSpec& path, bool checkOutside) override {
        writes.push_back(std::string(path.path()) + (checkOutside ? " checked" : ""));
        if (writeResults.empty()) return page.SaveAs(path, 0, checkOutside);
        // Unlike a scripted project save, a scripted page write creates no file, even for 0.
        const int32_t result = writeResults.front();
        writeResults.pop_front();
        if (result == FakeProject::kOutside) throw RPage::PageModifiedOutside(path, 10300);
        return result;
    }
    fileSpec RunOpenDialog(int16_t kind) override {
        openDialogs.push_back(kind);
        return openChoice;
    }
    std::unique_ptr<REaselNameDialog> MakeNameDialog(CListener*, uint32_t reply) override {
        nameReply = reply;
        auto dialog = std::make_unique<FakeNameDialog>();
        // The caller owns the dialog; this plain pointer is valid only until the caller destroys
        // it, and isn't cleared then.
        nameDialog = dialog.get();
        return dialog;
    }
    REaselProject* KeptDocument() override { return kept.get(); }
    // Replacing the kept document destroys the earlier one, so pointers from project() must be
    // fetched again.
    void KeepDocument(std::unique_ptr<REaselProject> d) override { kept = std::move(d); }
    void DeleteKeptDocument() override { kept.reset(); }
    std::unique_ptr<REaselProject> MakeDocument(const fileSpec& path) override {
        // Counts refused requests as well, when makeDocuments is false.
        ++documentsMade;
        return makeDocuments ? std::make_unique<FakeProject>(path) : nullptr;
    }
    int32_t MaxProjectSize() override { return maxProjectSize; }
    std::string UntitledProjectName() override { return "My Slide Show"; }
    bool AddProjectEntry(const fileSpec& path) override {
        // Duplicates are found by exact path text; a repeated path returns false and isn't listed
        // twice.
        for (const std::string& e : entries)
            if (e == path.path()) return false;
        entries.push_back(path.path());
        return true;
    }
    void AddSavedSlideShow(const fileSpec& path) override { savedShows.push_back(path.path()); }
    std::string UserText(const char* key) override {
        return std::string(key) == "TemporarySlidesPath" ? userSlidesPath : std::string();
    }
    void SynchronizePreferences() override { ++synchronized; }

    // Null when no document is kept, or when it isn't a FakeProject.
    FakeProject* project() const { return dynamic_cast<FakeProject*>(kept.get()); }

    fileSpec easelFolder, projectFolder, slidesFolder, ideaFolder, openChoice;
    std::deque<std::string> saveChoices;
    std::deque<int32_t> writeResults;
    std::vector<std::string> saveDialogs, writes, entries, savedShows;
    std::vector<int16_t> openDialogs;
    FakeNameDialog* nameDialog = nullptr;
    uint32_t nameReply = 0;
    std::unique_ptr<REaselProject> kept;
    bool makeDocuments = true;
    int documentsMade = 0;
    int32_t maxProjectSize = 0;
    int synchronized = 0;
    std::string userSlidesPath;
    // Declared last, so the other members are initialised before the constructor registers this
    // host. Nested hosts must be destroyed in reverse order to restore the right one.
    REaselPictureHost* previous;
};

} // namespace paintzonetest
