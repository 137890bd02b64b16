// Saving a page in place and under a new path, new untitled pages, and the
// names of pictures and of their temporary files.
#include "documents/DocumentServices.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPage.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/saving/safeSaving.h"
#include "framework/saving/uniqueNames.h"
#include "vdriver/ShellServices.h"

#include <set>

namespace Pictorion {

namespace {

constexpr int32_t kCannotWrite = 10300;
constexpr size_t kMaxNameLength = 512;
// The temporary files' name when the string table has none.
constexpr const char* kTempFileFallback = "DauberyTempFile";
// A temporary name taken meanwhile by someone else is passed over at most
// this many times.
constexpr int kTempFileAttempts = 64;

std::string Localized(const char* table, const char* key) {
    tString text;
    GetLocalizedString(text, table, key);
    return text.c_str() ? std::string(text.c_str()) : std::string();
}

fileSpec FolderOf(const fileSpec& path, int32_t* status) {
    char parent[2048] = {};
    *status = path.getParentPath(parent, sizeof parent, fileEncodingPOSIX);
    return *status == 0 ? fileSpec(parent, fileEncodingPOSIX) : fileSpec();
}


// The canvas's ports while the easel shows the page.
void CanvasPortsFor(const RPageData* data, uint16_t* picture, uint16_t* composition) {
    *picture = *composition = 0;
    RPage* current = GetCurrentPage();
    if (!IsEaselCurrent() || !current || current->GetPageData() != data) return;
    *picture = GetCanvasPicturePort();
    *composition = GetCanvasCompositionPort();
}

} // namespace

// A slide's settings from the user's defaults.
SlideSettings DefaultSlideSettings() {
    SlideSettings settings;
    RDocumentServices* services = GetDocumentServices();
    double value = 0;
    if (services && services->GetUserNumber("Transition Effect", &value))
        settings.transitionEffect = int16_t(value);
    if (services && services->GetUserNumber("Transition Sound Effect", &value))
        settings.transitionSound = int16_t(value);
    if (services && services->GetUserNumber("Slide Show Interval", &value))
        settings.interval = float(value);
    return settings;
}

// ---- saving ----

int32_t RPage::Save(bool checkOutside) {
    if (!data_) return 1;
    if (checkOutside && data_->GetFile().exists() == 0 && data_->File().HasChangedOnDisk(false))
        throw PageModifiedOutside(data_->GetFile(), kCannotWrite);
    const int32_t status = data_->SaveCurrent();
    if (status == 0) data_->SetSavedState(1);
    return status;
}

int32_t RPage::SaveAs(const fileSpec& path, int16_t activeArgument, bool checkOutside) {
    if (!data_) return 1;
    const int32_t same = path.compare(data_->GetFile());
    if (same == 0) return Save(checkOutside);
    if (same != fileErrDifferent) return same;
    if (!CanWriteFile(path)) return kCannotWrite;
    const int32_t uses = UseCountOf(data_);
    if (uses < 1) return 1;
    RPageData* old = data_;
    const int16_t active = old->AreObjectsActive();
    const RPageObject* selected = old->GetSelectedObject();
    const uint32_t selectedType = selected ? selected->GetType() : 0;
    const int16_t selectedId = selected ? selected->GetId() : 0;

    uint16_t picturePort = 0, compositionPort = 0;
    CanvasPortsFor(old, &picturePort, &compositionPort);
    RReloadState state;
    old->CloseForReload(&state);
    old->SaveTextState();
    int32_t status = 0;
    const fileSpec folder = FolderOf(path, &status);
    if (status == 0)
        status = old->WriteToTemp(folder, picturePort, compositionPort, GetAppCanvasRect());
    if (status) {
        old->Reopen(state);
        return status;
    }
    old->CloseForReload(nullptr);
    RPcnFile* save = old->GetSaveFile();
    save->Close(true);
    const fileSpec written = save->Path();
    const bool onlyHolder = uses == 1;
    status = CheckDiskSpaceForCopy(written, path, onlyHolder);
    RPcnFile* moved = nullptr;
    if (status == 0 && onlyHolder) {
        status = SafeReplaceFile(written, path, false);
        if (status == 0) {
            moved = save;
            old->SetSaveFile(nullptr);
        }
    } else if (status == 0) {
        // The other pages go on with the written file.
        status = CopyFileContents(written, path);
        if (status == 0) {
            save->Open();
            old->Reopen(state);
        }
    }
    if (status) {
        old->Reopen(state);
        return status;
    }

    // The page changes over only once the new page data could be read.
    auto* fresh = new RPageData(path, slideNumber_ != kNotASlide, true);
    if (fresh->Load() != 0) {
        delete fresh;
        if (moved) {
            // The written file is the picture at the path now: the old page
            // data reads its own file again.
            old->SetObjectsFile(nullptr);
            delete moved;
            old->Reopen(state);
        }
        return 1;
    }
    PopUndoManager();
    old->EmptyTrash();
    if (moved) {
        old->SetObjectsFile(nullptr);
        delete moved;
    }
    data_ = fresh;
    EnterPageData(fresh);
    ReleasePageData(old);
    if (document_) document_->SetSlideFile(slideNumber_, path);
    fresh->SetObjectsActive(active, activeArgument);
    if (selected) {
        RPageObject* found = nullptr;
        if (fresh->FindObject(selectedType, uint16_t(selectedId) & 0x7FFF, &found) == 0)
            fresh->SetSelectedObject(found);
    }
    fresh->SetModified(0);
    fresh->RestoreTextState();
    return 0;
}

int32_t RPage::UpdateDocumentEntry() {
    if (document_ && data_) document_->WriteSlideEntry(slideNumber_, data_->GetFile(), settings_);
    return 0;
}

// ---- new pages and names ----

std::unique_ptr<RPage> NewPage(const fileSpec& folder) {
    std::string name;
    fileSpec path;
    if (MakeUniquePageFileName(folder, &name, &path, kMaxNameLength) != 0) return nullptr;
    auto page = std::make_unique<RPage>(path, nullptr, 0, DefaultSlideSettings(), true, 1);
    RPageData* data = page->GetPageData();
    if (!data) return nullptr;
    data->SetUntitled(1);
    data->SetName(name + kPictureExtension);
    if (RBitMapPageObject* background = data->MakeBackground(GetAppCanvasRect(), false, 0))
        background->SetChanged(0, 0);
    return page;
}

int32_t MakeUniquePageFileName(const fileSpec& folder, std::string* name, fileSpec* outPath,
                               size_t maxLength) {
    if (!name) return 1;
    if (name->empty()) *name = Localized("PaintMode", "DefaultPageName");
    return MakeUniqueFileName(
        folder, *name, kPictureExtension, outPath, maxLength,
        [](const fileSpec& candidate, const std::string&) {
            return RPage::IsPathInUse(candidate) ? 0 : 1;
        },
        true);
}

void AppendPictureExtension(std::string& name) {
    const std::string extension = kPictureExtension;
    const bool ends = name.size() > extension.size() &&
                      name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
    if (!ends) name += extension;
}

// The file is made with an exclusive create, which never follows a link
// and fails when the name exists: a name taken since it was found free is
// someone else's and is left alone.
RPcnFile* CreateTempFile(const fileSpec& folder, bool selfDeleting) {
    std::string base = Localized("GeneralStrings", "TempPageFileBasename");
    if (base.empty()) base = kTempFileFallback;
    std::set<std::string> taken;
    for (int attempt = 0; attempt < kTempFileAttempts; ++attempt) {
        std::string name = base;
        fileSpec path;
        if (MakeUniqueFileName(
                folder, name, "", &path, kMaxNameLength,
                [&taken](const fileSpec& candidate, const std::string& candidateName) {
                    return taken.count(candidateName) || RPage::IsPathInUse(candidate) ? 0 : 1;
                },
                true) != 0)
            return nullptr;
        auto* file = new RPcnFile(path, false);
        const int32_t status = file->Create();
        if (status == 0 && !selfDeleting) return file;
        file->SetReadOnly(true);
        delete file;
        if (status == 0) {
            // Ours now: the self-deleting kind takes it over.
            auto* temp = new RPcnTempFile(path);
            if (temp->Open() == 0) return temp;
            delete temp;
            return nullptr;
        }
        if (status != fileErrExists) {
            fileDelete(path);
            return nullptr;
        }
        taken.insert(name);
    }
    return nullptr;
}

} // namespace Pictorion
