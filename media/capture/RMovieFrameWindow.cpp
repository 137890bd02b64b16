/*
 * Draws the frame chooser and turns mouse and key input into calls on its controller. The window
 * holds no frames or tabs of its own; it reads them from the controller at each drawing and click,
 * and keeps only the scroll offset. Every change ends in contentChanged, which marks the whole
 * window for redrawing; drawContent then has render build a complete picture and copies it to the
 * port. The same rectangles serve drawing and hit testing, so what is seen and what is clicked
 * stay together.
 */
#include "media/capture/RMovieFrameWindow.h"
#include "media/capture/CaptureArt.h"
#include "media/capture/CaptureWindows.h"
#include "media/capture/RMovieFrameWindowController.h"
#include "media/capture/RVideoRecordingWindowController.h"

#include "framework/keys/wkxKeyInfo.h"

#include "platform/gfx/GraphicsPort.h"
#include "platform/image/ImageScale.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>

namespace Pictorion {

namespace {
constexpr uint32_t kBackground = 0xFFF6E0;
constexpr uint32_t kPurple = 0x9B5DE5;
constexpr uint32_t kTabOff = 0xE9DDFB;
constexpr uint32_t kInk = 0x2B2250;
constexpr uint32_t kGreen = 0x4CB82A;
constexpr uint32_t kOrange = 0xFF8C42;
constexpr uint32_t kShade = 0x8A919C;
constexpr uint32_t kWhite = 0xFFFFFF;

// The right and bottom edges lie outside, so rectangles that touch never both claim a point.
bool inside(const dcRect& r, dcPoint p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void button(plat::Surface& s, const dcRect& r, const std::string& text, uint32_t fill) {
    // The shade sits 4 points lower than the face, which leaves a strip of it showing as the
    // button's lower edge.
    FillRoundRect(s, {r.left, r.top + 4, r.right, r.bottom}, 20, kShade);
    FillRoundRect(s, {r.left, r.top, r.right, r.bottom - 4}, 20, fill);
    DrawFriendlyText(s, text, {r.left + 8, r.top + 12, r.right - 8, r.bottom - 4}, 22, kWhite, true);
}
} // namespace

std::unique_ptr<RMovieFrameWindow> RMovieFrameWindow::create(RMovieFrameWindowController& controller) {
    auto window = std::make_unique<RMovieFrameWindow>(controller);
    // When the window cannot be opened, the object is destroyed here and the caller gets null.
    return OpenCentred(*window, kWidth, kHeight) ? std::move(window) : nullptr;
}

RMovieFrameWindow::RMovieFrameWindow(RMovieFrameWindowController& controller)
    : RCocoaModalWindow(nullptr), controller_(controller) {}
RMovieFrameWindow::~RMovieFrameWindow() = default;

bool RMovieFrameWindow::hasStyle(uint32_t flags) const { return (flags & kwkxModalStyle) != 0; }

dcRect RMovieFrameWindow::TabRect(size_t index) {
    // Tabs start at the grid's left edge and repeat every 168 points: index 1 runs from 25 + 168 =
    // 193 to 353.
    const int left = kGrid.left + int(index) * (kTabWidth + kTabGap);
    return {int16_t(left), int16_t(kTabTop), int16_t(left + kTabWidth), int16_t(kTabTop + kTabHeight)};
}

void RMovieFrameWindow::gridEntered(RFrameCollectionView& grid) {
    scroll_ = 0;
    const int visible = kGrid.bottom - kGrid.top;
    // The width has to be set first, since the row count that adjustSizeToFit works with depends
    // on the columns. At 670 points wide the grid has 670 / 134 = 5 of them.
    grid.viewDidMoveToSuperview(kGrid.right - kGrid.left, visible);
    grid.adjustSizeToFit(visible);
    contentChanged();
}

void RMovieFrameWindow::contentChanged() {
    // There is nothing to invalidate while the window has no port.
    if (port()) invalidateRect({0, 0, kWidth, kHeight});
}

plat::SurfaceRef RMovieFrameWindow::render() {
    plat::SurfaceRef canvas = plat::Surface::create(kWidth, kHeight, 32);
    if (!canvas) return nullptr;
    plat::Surface& s = *canvas;
    FillRoundRect(s, {0, 0, kWidth, kHeight}, 0, kBackground);
    const std::vector<std::string>& tabs = controller_.tabLabels();
    for (size_t i = 0; i < tabs.size(); ++i) {
        const dcRect r = TabRect(i);
        const bool on = i == controller_.selectedTab();
        // The tab is painted 12 points past its rectangle, to 80, and the purple grid frame drawn
        // later starts at 72. It covers the tab's lower end, so tab and frame look joined.
        FillRoundRect(s, {r.left, r.top, r.right, r.bottom + 12}, 14, on ? kPurple : kTabOff);
        DrawFriendlyText(s, tabs[i], {r.left + 6, r.top + 10, r.right - 6, r.bottom}, 18, on ? kWhite : kInk,
                         true);
    }
    const dcRect g = kGrid;
    FillRoundRect(s, {g.left - 6, g.top - 6, g.right + 6, g.bottom + 6}, 14, kPurple);
    FillRoundRect(s, {g.left, g.top, g.right, g.bottom}, 8, kWhite);
    if (tabs.empty())
        DrawFriendlyText(s, VideoRecordingText("NoFrames"), {g.left + 30, g.top + 140, g.right - 30, g.bottom}, 22,
                         kInk, true);
    // The grid drawn on its own picture, clipped to the visible part.
    plat::SurfaceRef grid = plat::Surface::create(g.right - g.left, g.bottom - g.top, 32);
    if (grid) {
        FillRoundRect(*grid, grid->bounds(), 8, kWhite);
        // The negative offset moves the cells up by the scrolled distance; parts of them outside
        // this picture are cut off by its edges instead of running over the tabs and buttons.
        controller_.frameCollection().draw(*grid, 0, -scroll_);
        const plat::Rect to{g.left, g.top, g.right, g.bottom};
        plat::drawScaled(*grid, s, to, to);
    }
    button(s, kCancelButton, VideoRecordingText("Cancel"), kOrange);
    button(s, kChooseButton, VideoRecordingText("ChooseFrame"), kGreen);
    return canvas;
}

void RMovieFrameWindow::drawContent(const dcRect&) {
    plat::GraphicsPort* p = port();
    if (!p) return;
    plat::SurfaceRef picture = render();
    if (!picture) return;
    plat::ScaleOptions replace;
    // Replaces the port's pixels rather than blending with what was there before.
    replace.over = false;
    plat::drawScaled(*picture, p->surface(), {p->dx(), p->dy(), p->dx() + kWidth, p->dy() + kHeight}, p->area(),
                     replace);
}

void RMovieFrameWindow::contentClick(bool, dcPoint local, bool doubleClick, int32_t) {
    for (size_t i = 0; i < controller_.tabLabels().size(); ++i)
        if (inside(TabRect(i), local)) {
            // The tab already showing is not selected again, as that would reset its selection and
            // scroll position.
            if (i != controller_.selectedTab()) controller_.selectTab(i);
            contentChanged();
            return;
        }
    if (inside(kGrid, local)) {
        // From window to grid coordinates, with the scroll added back. Unscrolled, a click at 200,
        // 100 becomes 175, 22, which is in the second cell of the first row.
        controller_.frameCollection().mouseDown(local.x - kGrid.left, local.y - kGrid.top + scroll_,
                                                doubleClick ? 2 : 1);
        contentChanged();
        return;
    }
    if (inside(kChooseButton, local)) controller_.addFrame();
    else if (inside(kCancelButton, local)) controller_.cancel();
}

void RMovieFrameWindow::mouseWheel(int16_t, int16_t delta, dcPoint) {
    RFrameCollectionView& grid = controller_.frameCollection();
    // The limit is never below 0, because std::clamp needs its upper bound to be no less than the
    // lower. One unit of delta moves 28 points, a quarter of a row, and a positive one goes
    // towards the top.
    const int most = std::max(0, grid.height() - (kGrid.bottom - kGrid.top));
    scroll_ = std::clamp(scroll_ - delta * 28, 0, most);
    contentChanged();
}

int16_t RMovieFrameWindow::keyDown(const wkxKeyInfo& key) {
    if (key.character == kwkxKeyEscape) controller_.cancel();
    else if (key.character == kwkxKeyReturn) controller_.addFrame();
    // The answer is the same for each key, whether it did something or not.
    return 1;
}

} // namespace Pictorion
