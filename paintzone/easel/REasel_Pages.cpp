// The easel's pictures: saving the current page in place, opening a
// picture file as the current page, and whether the page has changes.

#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/REasel.h"

#include "documents/DocumentServices.h"
#include "documents/folders/RecentDocuments.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "framework/events/wkxApplication.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/printing/dcPrint.h"
#include "framework/windows/wkxWindow.h"
#include "paintzone/canvas/RCanvas.h"
#include "platform/core/Log.h"

#include <cstring>
#include <filesystem>

namespace Pictorion {

namespace {

// The file-error code of a picture that cannot be read.
constexpr int32_t kCannotOpenPicture = 10300;

} // namespace

bool REasel::IsPageModified() const {
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    return data && data->IsModified() != 0;
}

int32_t REasel::SaveCurrentPage() {
    RPage* page = PaintZoneCurrentPage();
    if (!page) return 0;
    // What the canvas shows is the picture's background from here on.
    if (IsPageModified()) page->GetPageData()->StoreCanvas(0);
    int32_t result = 0;
    try {
        result = page->Save(true);
    } catch (const RPage::PageModifiedOutside& outside) {
        result = outside.GetStatus() ? outside.GetStatus() : kCannotOpenPicture;
    }
    if (result != 0) {
        plat::logf(plat::LogLevel::Error, "easel: the picture could not be saved (%d)",
                   int(result));
        PaintZoneReportFileError(result, 0);
    } else {
        plat::logf(plat::LogLevel::Info, "easel: saved %s", page->GetPageData()->GetFile().path());
    }
    return result;
}

int16_t REasel::OpenFile(const fileSpec& file) {
    auto page = std::make_unique<RPage>(file, nullptr, 0, SlideSettings{}, false, 0);
    RPageData* data = page->GetPageData();
    const int32_t result = data ? data->Load() : kCannotOpenPicture;
    if (result != 0) {
        plat::logf(plat::LogLevel::Error, "easel: %s cannot be opened (%d)", file.path(),
                   int(result));
        PaintZoneReportFileError(result, 0);
        return 1;
    }
    if (RPaintZoneServices* services = GetPaintZoneServices())
        services->SetCurrentPage(std::move(page));
    ShowCurrentPage();
    if (RRecentDocuments* recent = GetRecentDocuments()) recent->AddDocument(file);
    plat::logf(plat::LogLevel::Info, "easel: opened %s", file.path());
    return 0;
}

int16_t REasel::Print() {
    RPaintZoneServices* services = GetPaintZoneServices();
    RPage* page = services ? services->GetCurrentPage() : nullptr;
    RPageData* data = page ? page->GetPageData() : nullptr;
    if (!data) return 1;
    const fileSpec file = data->GetFile();
    const std::string stem =
        file.isValid() ? std::filesystem::path(file.path()).stem().string() : std::string();
    dcPrintJob job;
    if (dcOpenPrintJob(&job, stem.empty() ? nullptr : stem.c_str(), 1, 1, 1, 1, 0, 0) != 0)
        return 1;
    const std::string name = job.jobName;
    const bool accepted = dcPrintDialog(&job) != 0;
    // The keys go back to the main window once the dialog has gone.
    if (wkxApplication* app = wkxGetApplication())
        if (auto* window = dynamic_cast<wkxWindow*>(app->mainWindow())) window->select();
    if (!accepted) {
        dcClosePrintJob(&job);
        return 1;
    }
    int32_t result = 1;
    const uint16_t previous = dcGetPort();
    const uint16_t port = dcNewPrinterPort(&job);
    if (port && dcLockPort(port) == 0) {
        dcSetPort(port);
        if (dcBeginPrintDocument(nullptr, nullptr, 0) == 0) {
            while (dcBeginPrintPage() == 0) {
                dcRect area;
                dcGetPortRect(&area);
                area.top = int16_t(area.top + 72);
                dcDrawText(area, 1, name.c_str(), -1, 0);
                if (dcEndPrintPage(0) != 0) break;
            }
            result = dcEndPrintDocument();
        }
        dcSetPort(previous);
        dcUnlockPort(port);
    }
    dcClosePrintJob(&job);
    plat::logf(plat::LogLevel::Info, "easel: printed %s (%d)", name.c_str(), int(result));
    return result == 0 ? 0 : 1;
}

} // namespace Pictorion

namespace Pictorion {

namespace {

constexpr const char* kFileStringsTable = "FileStrings";
constexpr const char* kSaveChangesPromptKey = "SaveChangesPrompt";
// The alert kind SAVE (1), Cancel (2), Don't Save (3).
constexpr int16_t kAlertSaveCancelDontSave = 4095;
constexpr int16_t kAlertAnswerSave = 1;
constexpr int16_t kAlertAnswerDontSave = 3;

// The program's pictures until the slide show and the open dialog come:
// a save is the save in place, and there is no slide show to keep.
class ProgramPictures final : public REaselPictures {
  public:
    bool SaveBeforeSwitch(REasel& easel, RMessage&, bool) override {
        return PaintZoneCurrentPage() && easel.SaveCurrentPage() == 0;
    }
    bool RunOpenDialog(REasel&, bool) override {
        plat::logf(plat::LogLevel::Info, "easel: no open dialog yet");
        return false;
    }
    bool ConfirmSaveProject(REasel&, const char*) override { return true; }
    void SetSlidesFolder(REasel&) override {}
    void OpenNameDialog(REasel& easel) override {
        RMessage save(REasel::kMsgSave, nullptr, 0);
        if (SaveBeforeSwitch(easel, save, false)) {
            RMessage fresh(REasel::kMsgNewPage, nullptr, 0);
            if (easel.GetCanvas()) easel.GetCanvas()->ListenToMessage(fresh, 0);
        }
    }
    void NameDialogReply(REasel&, RMessage&) override {}
    void AddToSlideShow(REasel&) override {}
    int16_t KeptSlideShowPageCount() override { return -1; }
    void ForgetKeptSlideShowPicture() override {}
    void OpenKeptSlideShowPicture(REasel&) override {}
    void DeleteKeptSlideShow() override {}
    bool IsSaveDialogRunning() override { return NavigationBase::IsDialogRunning(); }
};

} // namespace

REaselPictures& ProgramEaselPictures() {
    static ProgramPictures pictures;
    return pictures;
}

void REasel::PopUndoManager() {
    if (RDocumentServices* documents = GetDocumentServices()) documents->PopUndoManager();
}

int16_t REasel::ConfirmSaveChanges() {
    RPage* page = PaintZoneCurrentPage();
    if (!page || !IsPageModified()) return 0;
    const fileSpec file = page->GetPageData()->GetFile();
    const std::string name =
        file.isValid() ? std::filesystem::path(file.path()).stem().string() : std::string();
    tString format;
    GetLocalizedString(format, kFileStringsTable, kSaveChangesPromptKey);
    std::string text = format.cfString() ? format.cfString()->utf8() : std::string();
    // The picture's name in place of its parameter, as text.
    for (const char* mark : {"$file$", "%@"})
        if (const size_t at = text.find(mark); at != std::string::npos) {
            text.replace(at, std::strlen(mark), name);
            break;
        }
    const tString prompt(text.c_str(), text.size());
    const int16_t answer = VDriverRunAlert(prompt, kAlertSaveCancelDontSave, 0, nullptr, 0, 0);
    if (answer == kAlertAnswerDontSave) return 0;
    if (answer != kAlertAnswerSave) return 1;
    RMessage save(kMsgSave, nullptr, 0);
    return mPictures->SaveBeforeSwitch(*this, save, false) ? 0 : 1;
}

} // namespace Pictorion
