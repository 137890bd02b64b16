#pragma once
// The movie frame window: the frames of the frame libraries (content
// 't3DA', else the toons library "Frames.dlb") in a grid, one tab a frame
// category ("FramesCategories.plist"), and "Other Frames" for the frames
// no category names. A double click or Choose picks the selected frame;
// the result travels in the output options.

#include "framework/bridges/RCocoaWindowController.h"
#include "media/capture/RFrameCollectionView.h"

#include "platform/core/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

class RMovieFrameWindow;

inline constexpr const char* kIsSelectedFrameKey = "RIsSelectedFrameKey";
inline constexpr const char* kSelectedFrameIdKey = "RSelectedFrameIdKey";
inline constexpr const char* kFrameLibraryUrlKey = "RFrameLibraryUrlKey";
inline constexpr const char* kOtherFramesCategory = "Other Frames";

class RMovieFrameWindowController final : public RCocoaWindowController, public RFrameDataSource {
  public:
    static constexpr const char* kClassName = "RMovieFrameWindowController";
    static const char* nibName() { return "MovieFrameWindow"; }
    static void registerByName();

    RMovieFrameWindowController();
    ~RMovieFrameWindowController() override;

    int32_t performRunModal() override;
    wkxWindow* window() const override;
    plat::ValueRef outputOptions() const override;

    // Reads the easel's frame libraries and the bundle's categories.
    void windowDidLoad();
    // The same from given library files and categories (null: none).
    void loadLibraries(const std::vector<std::string>& libraryPaths, const plat::ValueRef& categories);
    // One library read whole; false when it cannot be read.
    bool loadLibraryBySpec(const std::string& path, const plat::ValueRef& categories);
    void setFrameCategory(RFrameItem& item, const plat::ValueRef& categories) const;
    std::vector<RFrameItem*> framesWithCategoryName(const std::string& name);

    // ---- actions ----
    void addFrame();
    void cancel();

    // ---- tabs ----
    const std::vector<std::string>& tabLabels() const { return tabs_; }
    size_t selectedTab() const { return selectedTab_; }
    void selectTab(size_t index);

    // ---- the grid's source ----
    size_t numberOfFrameItems() override { return selectedTabFrameItems_.size(); }
    RFrameItem* frameItemAtIndex(size_t index) override;
    void doubleClickedItemAtIndex(size_t index) override;

    RFrameCollectionView& frameCollection() { return collection_; }
    const std::vector<std::unique_ptr<RFrameItem>>& frameItems() const { return frameItems_; }
    const std::vector<RFrameItem*>& selectedTabFrameItems() const { return selectedTabFrameItems_; }
    bool isSelected() const { return isSelected_; }
    int selectedItemId() const { return selectedItemId_; }
    const std::string& frameLibraryURL() const { return frameLibraryURL_; }
    int32_t finishedCode() const { return finished_; }

  private:
    void tabWillSelect();
    void tabDidSelect(size_t index);
    void finishWindowWithCode(int32_t code);

    std::unique_ptr<RMovieFrameWindow> window_;
    RFrameCollectionView collection_;
    std::vector<std::string> tabs_;
    size_t selectedTab_ = 0;
    bool isSelected_ = false;
    int selectedItemId_ = 0;
    std::string frameLibraryURL_;
    std::vector<std::unique_ptr<RFrameItem>> frameItems_;
    std::vector<RFrameItem*> selectedTabFrameItems_;
    int32_t finished_ = -1;
    bool loaded_ = false;
};

} // namespace Pictorion
