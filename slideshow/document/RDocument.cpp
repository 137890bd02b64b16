#include "slideshow/document/RDocument.h"

#include "framework/files/files.h"
#include "framework/saving/relativePaths.h"
#include "platform/core/Log.h"
#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <unistd.h>

namespace Pictorion {

namespace {

// The codes of a failed save.
constexpr int32_t kSaveNoAccess = 10300;
constexpr int32_t kSaveFailed = 10355;

bool exists(const fileSpec& f) {
    plat::FileStatus st;
    return f.path() && plat::statPath(f.path(), st) == 0;
}

} // namespace

RDocument::RDocument(const fileSpec& projectFile, bool isNew)
    : file_(projectFile),
      working_(std::make_unique<ProjectConfigFile>(projectFile, ProjectConfigFile::kEntryLimit,
                                                   !isNew || exists(projectFile), isNew)),
      snapshot_(std::make_unique<ProjectConfigFile>(projectFile, ProjectConfigFile::kEntryLimit,
                                                    false, true)),
      current_(working_.get()) {
    SnapshotConfig();
}

RDocument::~RDocument() = default;

void RDocument::SnapshotConfig() {
    *snapshot_ = *working_;
    current_ = working_.get();
}

int32_t RDocument::LoadSlides(int32_t) {
    slides_.clear();
    int16_t highest = 0;
    const std::string folder = plat::dirName(file_.path() ? file_.path() : "");
    std::vector<int16_t> missing;
    current_->ForEachPage([&](const std::string& path, const SlideSettings& settings, int16_t n) {
        // A relative path names a file beside the project.
        fileSpec file;
        if (!path.empty() && path[0] != '/') {
            if (ResolveRelativePath(file_, false, path, &file) != 0)
                file = fileSpec((folder + "/" + path).c_str(), fileEncodingPOSIX);
        } else {
            file = fileSpec(path.c_str(), fileEncodingPOSIX);
        }
        highest = std::max(highest, n);
        if (!exists(file)) {
            missing.push_back(n);
            return;
        }
        slides_.push_back({file, n, settings});
    });
    // Without anyone to ask, a missing picture's slide goes with its entry.
    for (int16_t n : missing) current_->RemovePage(n);
    nextSlide_ = int16_t(highest + 1);
    std::stable_sort(slides_.begin(), slides_.end(),
                     [](const SlideEntry& a, const SlideEntry& b) { return a.number < b.number; });
    return 0;
}

int32_t RDocument::AddSlideFile(const fileSpec& file) {
    if (slides_.size() >= size_t(kMaxSlides)) return 1;
    slides_.push_back({file, 0, SlideSettings{}});
    edited_ = std::make_unique<fileSpec>(file);
    plat::logf(plat::LogLevel::Info, "slide show: %s added, %d slides", file.path() ? file.path() : "",
               int(GetSlideTotal()));
    return 0;
}

int16_t RDocument::GetSlideTotal() const {
    // The entries already in the page list count by their highest number;
    // the added ones come on top.
    int16_t added = 0;
    for (const SlideEntry& e : slides_) added = int16_t(added + (e.number == 0 ? 1 : 0));
    return int16_t(current_->HighestPageNumber() + added);
}

std::string RDocument::GetName() const {
    const std::string name = plat::baseName(file_.path() ? file_.path() : "");
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool RDocument::IsModified() const {
    // An added picture without its entry yet is a change to keep.
    for (const SlideEntry& e : slides_)
        if (e.number == 0) return true;
    return current_->IsModified();
}

bool RDocument::IsUnchangedOnDisk(const fileSpec& file) const {
    if (!file.path() || !file_.path() || std::string(file.path()) != file_.path()) return true;
    return current_->IsUnchangedOnDisk();
}

void RDocument::NumberAddedSlides() {
    int16_t next = std::max<int16_t>(nextSlide_, int16_t(current_->HighestPageNumber() + 1));
    for (SlideEntry& e : slides_) {
        if (e.number != 0) continue;
        e.number = next++;
        current_->SetPage(e.file.path() ? e.file.path() : "", e.settings, e.number);
    }
    nextSlide_ = next;
}

int32_t RDocument::Save(bool checkDisk) {
    if (checkDisk && !IsUnchangedOnDisk(file_)) throw ModifiedOutside(file_);
    NumberAddedSlides();
    const int32_t result = current_->Save();
    if (result == 0) SnapshotConfig();
    return result;
}

int32_t RDocument::SaveAs(const fileSpec& file, bool checkDisk) {
    if (checkDisk && !IsUnchangedOnDisk(file)) throw ModifiedOutside(file);
    if (!file.path()) return kSaveFailed;
    const bool existed = exists(file);
    if (!existed) {
        if (int32_t code = fileCreate(file, fileAttrFile, fileBlankCode, fileBlankCode))
            return code == 10302 ? kSaveNoAccess : code;
    } else if (::access(file.path(), R_OK | W_OK) != 0) {
        return kSaveNoAccess;
    }
    if (int32_t code = current_->MoveTo(file)) return code;
    file_ = file;
    try {
        return Save(checkDisk);
    } catch (const ModifiedOutside&) {
        throw;
    } catch (...) {
        return kSaveFailed;
    }
}

int32_t RDocument::SaveToFile(const fileSpec& path, bool checkOutside) {
    const bool same = path.path() && file_.path() && std::string(path.path()) == file_.path();
    const int32_t result = same ? Save(checkOutside) : SaveAs(path, checkOutside);
    plat::logf(plat::LogLevel::Info, "slide show: saved %s with %d slides (%d)",
               path.path() ? path.path() : "", int(GetSlideTotal()), int(result));
    return result;
}

fileSpec RDocument::GetCurrentPicture() const {
    return edited_ ? *edited_ : fileSpec();
}

void RDocument::SetNewProjectItems() {
    current_->TopLeftPage().SetValue(1, false);
    current_->SelectedPage().SetValue(1, false);
}

} // namespace Pictorion
