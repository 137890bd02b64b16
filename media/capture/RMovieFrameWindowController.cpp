/*
 * Collects picture frames from library files, sorts them into category tabs and runs a modal
 * window in which one is chosen. performRunModal opens the window, loads the libraries once and
 * waits; Choose, Cancel or a double click ends the session through finishWindowWithCode, and
 * outputOptions then reports the choice. frameItems_ owns every item, while selectedTabFrameItems_
 * only points into it for the current tab and is what the grid sees through the data source calls.
 * The two must therefore be cleared together.
 */
#include "media/capture/RMovieFrameWindowController.h"
#include "media/capture/RMovieFrameWindow.h"
#include "media/capture/CaptureWindows.h"

#include "documents/files/FileTypes.h"
#include "documents/library/RLibrary.h"
#include "documents/library/RLibraryMgr.h"
#include "documents/pictures/PictureSurfaces.h"
#include "framework/memory/memory.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/REasel.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/fs/BundlePaths.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace Pictorion {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kToonLibraryType = fourCC("tSWA");

// Null or a value of another kind gives an empty string, so callers can compare the result without
// checking first.
std::string utf8(const plat::ValueRef& v) {
    return v && v->kind() == plat::ValueKind::String ? v->asUTF8().value_or("") : std::string();
}

// File name without folder and extension, the form that the category entries' "LibraryName" is
// compared with: "/a/Frames.dlb" gives "Frames".
std::string libraryName(const std::string& url) { return fs::path(url).stem().string(); }

// A null result is allowed: with no categories at all, every frame goes under the
// kOtherFramesCategory tab.
plat::ValueRef bundleCategories() {
    const auto resources = plat::mainBundleResourcesPath();
    if (!resources) return nullptr;
    return plat::readPropertyListFile(fs::path(*resources) / "FramesCategories.plist").value;
}

// The frame libraries the easel's library manager lists: the user's, the
// installed ones and the further places; else the toons library whose
// name begins with "Frames.dlb".
std::vector<std::string> easelFrameLibraries() {
    std::vector<std::string> paths;
    // The list comes from the easel, so it is empty when another module, or none, is current.
    auto* easel = dynamic_cast<REasel*>(PaintZoneCurrentModule());
    RLibraryMgr* libraries = easel ? easel->GetLibraryManager() : nullptr;
    if (!libraries) return paths;
    RIterator iterator;
    char name[kLibNameBytes] = {};
    int32_t location = 0;
    while (libraries->GetNextLibraryFile(iterator, kContentFrames, name, &location, false)) {
        if (std::string(name) == kLibSeparatorName) continue;
        fileSpec folder;
        if (location == kLibUser) folder = libraries->UserFolder(kContentFrames);
        else if (location == kLibInstalled) libraries->GetInstalledFolder(kContentFrames, &folder, false);
        else if (libraries->GetLocationFolder(kContentFrames, location, &folder) != 1) continue;
        // The user and installed lookups above have no result tested, so an unusable folder from
        // them is dropped here.
        if (!folder.isValid()) continue;
        paths.push_back((fs::path(folder.path()) / name).string());
    }
    if (paths.empty()) {
        fileSpec toons;
        int16_t isUser = 0;
        if (libraries->FindLibraryFile(kToonLibraryType, "Frames.dlb", &toons, &isUser) == 0)
            paths.push_back(toons.path());
    }
    return paths;
}

} // namespace

void RMovieFrameWindowController::registerByName() {
    registerClass(kClassName, [] { return std::make_unique<RMovieFrameWindowController>(); });
}

RMovieFrameWindowController::RMovieFrameWindowController() = default;
RMovieFrameWindowController::~RMovieFrameWindowController() = default;

wkxWindow* RMovieFrameWindowController::window() const { return window_.get(); }

int32_t RMovieFrameWindowController::performRunModal() {
    if (!window_) window_ = RMovieFrameWindow::create(*this);
    if (!window_) return kRCocoaModalNoWindow;
    // The window must exist by now, because loading passes the grid to it and that is where the
    // grid gets its width. Libraries loaded earlier through loadLibraries have set loaded_ and are
    // kept.
    if (!loaded_) windowDidLoad();
    const dcRect at = window_->globalContentRect();
    plat::logf(plat::LogLevel::Info, "frames: window at %d %d, %d frames in %d tabs", at.left, at.top,
               int(frameItems_.size()), int(tabs_.size()));
    const int32_t code = runModalSession(window_.get());
    // The window goes at once, so that the program's own window is the
    // active one again.
    setWindow(nullptr);
    window_.reset();
    SelectFrontWindow();
    return code;
}

void RMovieFrameWindowController::windowDidLoad() {
    const std::vector<std::string> paths = easelFrameLibraries();
    plat::logf(plat::LogLevel::Info, "frames: %d libraries", int(paths.size()));
    loadLibraries(paths, bundleCategories());
}

void RMovieFrameWindowController::loadLibraries(const std::vector<std::string>& paths,
                                                const plat::ValueRef& categories) {
    loaded_ = true;
    frameItems_.clear();
    selectedTabFrameItems_.clear();
    tabs_.clear();
    // The result is not looked at: a library that cannot be read is logged and the others still
    // load.
    for (const std::string& path : paths) loadLibraryBySpec(path, categories);
    collection_.setDataSource(this);
    // A tab a category with frames, in sorted order, then the rest.
    std::vector<std::string> names;
    if (categories && categories->kind() == plat::ValueKind::Dictionary)
        for (const auto& [key, value] : *categories->asDictionary()) names.push_back(key);
    std::sort(names.begin(), names.end());
    // Categories without frames get no tab. kOtherFramesCategory is held back here because it is
    // added last, and only when some frame has no category.
    for (const std::string& name : names)
        if (name != kOtherFramesCategory && !framesWithCategoryName(name).empty()) tabs_.push_back(name);
    if (std::any_of(frameItems_.begin(), frameItems_.end(),
                    [](const auto& item) { return !item->categoryName(); }))
        tabs_.push_back(kOtherFramesCategory);
    // With no tabs selectTab is not called, so this is the call that sizes the grid in that case.
    if (window_) window_->gridEntered(collection_);
    if (!tabs_.empty()) selectTab(0);
}

// Adds one item for each library entry. An empty path throws, and an unreadable header returns
// false before anything is added. A thumbnail or text that cannot be read does not drop the entry:
// it is listed with a null image or an empty title.
bool RMovieFrameWindowController::loadLibraryBySpec(const std::string& path,
                                                    const plat::ValueRef& categories) {
    if (path.empty()) throw std::invalid_argument("Invalid parameter not satisfying: path");
    const fileSpec file(path.c_str(), fileEncodingPOSIX);
    RLibrary library(file, kContentFrames, true, false);
    if (library.ReadHeader() != 0) {
        plat::logf(plat::LogLevel::Error, "frames: %s cannot be read", path.c_str());
        return false;
    }
    RIterator iterator;
    int16_t id = 0, value = 0;
    while (library.GetNextItem(iterator, &id, &value)) {
        memObject* thumbnail = nullptr;
        plat::SurfaceRef image;
        if (library.ReadItemResource(nullptr, id, &thumbnail, kLibReadThumbnail) == 0 && thumbnail)
            image = pictures::surfaceOfHandle(thumbnail);
        // The handle belongs to this loop. It is freed whenever it is set, even if the read
        // reported an error, and only after the image has been made from it.
        if (thumbnail) memFreeHandle(thumbnail);
        memObject* text = nullptr;
        std::string title;
        if (library.ReadItemResource(nullptr, id, &text, kLibReadText) == 0 && text)
            title.assign(static_cast<const char*>(memDerefHandle(text)), memGetHandleSize(text));
        if (text) memFreeHandle(text);
        auto item = std::make_unique<RFrameItem>(id, path, image, title);
        setFrameCategory(*item, categories);
        frameItems_.push_back(std::move(item));
    }
    return true;
}

// An entry must match both title and library name, since two libraries may hold frames of the same
// title. A frame "Star" from "Frames.dlb" matches FrameName "Star" with LibraryName "Frames". The
// first category that matches wins, and a frame without a match keeps none.
void RMovieFrameWindowController::setFrameCategory(RFrameItem& item, const plat::ValueRef& categories) const {
    if (!categories || categories->kind() != plat::ValueKind::Dictionary) return;
    const std::string library = libraryName(item.libraryURL());
    for (const auto& [name, list] : *categories->asDictionary()) {
        const plat::Array* entries = list ? list->asArray() : nullptr;
        if (!entries || entries->empty()) continue;
        for (const plat::ValueRef& entry : *entries)
            if (entry && utf8(entry->get("FrameName")) == item.title() &&
                utf8(entry->get("LibraryName")) == library) {
                item.setCategoryName(name);
                return;
            }
    }
}

// The pointers are borrowed from frameItems_ and keep the order in which the libraries were read.
// The name kOtherFramesCategory also gathers the items without a category.
std::vector<RFrameItem*> RMovieFrameWindowController::framesWithCategoryName(const std::string& name) {
    std::vector<RFrameItem*> found;
    const bool other = name == kOtherFramesCategory;
    for (const auto& item : frameItems_)
        if ((item->categoryName() && *item->categoryName() == name) || (other && !item->categoryName()))
            found.push_back(item.get());
    return found;
}

void RMovieFrameWindowController::selectTab(size_t index) {
    if (index >= tabs_.size()) return;
    tabWillSelect();
    selectedTab_ = index;
    tabDidSelect(index);
}

void RMovieFrameWindowController::tabWillSelect() {
    // Comes before the list is cleared: the grid finds the old item through frameItemAtIndex to
    // take its mark off, and that item would otherwise stay marked when its tab is shown again.
    collection_.selectItemAtIndex(kNoFrameItem);
    selectedTabFrameItems_.clear();
    if (window_) window_->gridEntered(collection_);
}

void RMovieFrameWindowController::tabDidSelect(size_t index) {
    // The new list has to be in place before the selection, which looks its item up there.
    // Preselecting the first frame lets Choose work at once.
    selectedTabFrameItems_ = framesWithCategoryName(tabs_[index]);
    if (!selectedTabFrameItems_.empty()) collection_.selectItemAtIndex(0);
    collection_.layout();
    if (window_) window_->contentChanged();
}

RFrameItem* RMovieFrameWindowController::frameItemAtIndex(size_t index) {
    // kNoFrameItem is the largest size_t, so it fails this test too and gives null; addFrame
    // relies on that when nothing is selected.
    return index < selectedTabFrameItems_.size() ? selectedTabFrameItems_[index] : nullptr;
}

void RMovieFrameWindowController::doubleClickedItemAtIndex(size_t) { addFrame(); }

void RMovieFrameWindowController::addFrame() {
    if (RFrameItem* item = frameItemAtIndex(collection_.selectedItemIndex())) {
        // The choice is copied out of the item, so outputOptions does not depend on the items or
        // the window afterwards.
        isSelected_ = true;
        selectedItemId_ = item->identifier();
        frameLibraryURL_ = item->libraryURL();
        plat::logf(plat::LogLevel::Info, "frames: chose %d (%s)", selectedItemId_, item->title().c_str());
    }
    // The code is 1 even when no item was selected; whether there is a frame is told by
    // kIsSelectedFrameKey in outputOptions.
    finishWindowWithCode(1);
}

void RMovieFrameWindowController::cancel() {
    isSelected_ = false;
    finishWindowWithCode(0);
}

void RMovieFrameWindowController::finishWindowWithCode(int32_t code) {
    // The code is kept even without a window, when there is no session to stop.
    finished_ = code;
    if (window_) stopModalWithCode(code);
}

plat::ValueRef RMovieFrameWindowController::outputOptions() const {
    plat::ValueRef options =
        plat::Value::dictionary({{kIsSelectedFrameKey, plat::Value::boolean(isSelected_)},
                                 {kSelectedFrameIdKey, plat::Value::integer(isSelected_ ? selectedItemId_ : 0)}});
    // No library without a choice: the key stays out (our values have no
    // null object).
    if (isSelected_) options->set(kFrameLibraryUrlKey, plat::Value::string(frameLibraryURL_));
    return options;
}

} // namespace Pictorion
