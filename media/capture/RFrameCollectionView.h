#pragma once
// The movie frame window's grid: one cell of 134 x 112 points a frame,
// its thumbnail above its title, in whole columns across the view's width
// (at least one), rows going down. The items come from a data source.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Surface.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Pictorion {

inline constexpr size_t kNoFrameItem = size_t(-1);

class RFrameItem {
  public:
    static constexpr int kCellWidth = 134;
    static constexpr int kCellHeight = 112;
    static constexpr int kTitleHeight = 20;
    static constexpr int kTitleInset = 6;
    static constexpr int kTitleRadius = 6;
    static constexpr int kSelectionGrowth = 4;

    // `libraryURL` is required (the library file's path).
    RFrameItem(int id, std::string libraryURL, plat::SurfaceRef image, std::string title);

    int identifier() const { return id_; }
    const std::string& libraryURL() const { return libraryURL_; }
    const std::string& title() const { return title_; }
    const plat::Rect& frame() const { return frame_; }
    // The cell; the scaled preview rectangle is worked out again.
    void setFrame(const plat::Rect& frame);
    // Where the thumbnail is drawn in the cell's preview area: at its own
    // size when it fits, else scaled by min(cell width, area height) /
    // max(its width, its height), floored and centred.
    const plat::Rect& scaledFrame() const { return scaledFrame_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool on) { selected_ = on; }
    const std::optional<std::string>& categoryName() const { return category_; }
    void setCategoryName(std::optional<std::string> name) { category_ = std::move(name); }
    const plat::SurfaceRef& preview() const { return preview_; }

    // Title first, then the preview, offset by the view's scroll.
    void draw(plat::Surface& s, int dx, int dy) const;
    // Case-insensitive, numbers by value ("Frame 2" before "Frame 10").
    bool compareTitles(const RFrameItem& other) const;

  private:
    int id_;
    std::string libraryURL_;
    plat::SurfaceRef preview_;
    std::string title_;
    std::optional<std::string> category_;
    plat::Rect frame_{};
    plat::Rect scaledFrame_{};
    bool selected_ = false;
};

class RFrameDataSource {
  public:
    virtual ~RFrameDataSource() = default;
    virtual size_t numberOfFrameItems() = 0;
    // Null past the end.
    virtual RFrameItem* frameItemAtIndex(size_t index) = 0;
    virtual void doubleClickedItemAtIndex(size_t index) = 0;
};

class RFrameCollectionView {
  public:
    void setDataSource(RFrameDataSource* source) { source_ = source; }
    size_t selectedItemIndex() const { return selected_; }
    void selectItemAtIndex(size_t index);

    // The view's size; the width sets the columns.
    void setFrameSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    int columns() const;
    void layout();
    int numberOfRows();
    // rows x 112.
    int requiredHeight() { return numberOfRows() * RFrameItem::kCellHeight; }
    // The height grown to hold every row, never below the visible height.
    void adjustSizeToFit(int visibleHeight);
    // The view entered its window: no selection, laid out.
    void viewDidMoveToSuperview(int width, int height);

    // A left click at a point of the view (scroll included); two clicks
    // tell the data source.
    void mouseDown(int x, int y, int clickCount);
    void draw(plat::Surface& s, int dx, int dy);

  private:
    RFrameDataSource* source_ = nullptr;
    size_t selected_ = kNoFrameItem;
    int width_ = 0;
    int height_ = 0;
};

} // namespace Pictorion
