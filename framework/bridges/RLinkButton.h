#pragma once
// A button that opens a link (an http, https or mailto address, through the
// desktop's launcher as one argument, never a shell) and shows the
// pointing-hand cursor while the mouse is over it. The cursor is the
// picture "PointingHandCursor.tiff" of the button's bundle with its hot
// spot at (5, 0), made once and shared by every link button.

#include "framework/controls/wkxButton.h"

#include "platform/core/Status.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Cursors.h"

#include <optional>
#include <string>
#include <vector>

// The cursor rectangles of one window: while the mouse is inside one, its
// cursor is shown; elsewhere the arrow. Rectangles are in the window's
// local coordinates; the last one added wins where they overlap.
class RCursorRects {
  public:
    RCursorRects() = default;
    RCursorRects(const RCursorRects&) = delete;
    RCursorRects& operator=(const RCursorRects&) = delete;
    ~RCursorRects() { detach(); }

    struct Entry {
        dcRect rect;
        plat::CursorImage cursor;
    };
    void addCursorRect(const dcRect& rect, const plat::CursorImage& cursor);
    void clear() { entries_.clear(); }
    const std::vector<Entry>& entries() const { return entries_; }
    // Sets the cursor for a mouse point through the cursor manager; true
    // when the point lies in a rectangle.
    bool update(dcPoint mouse) const;
    // Follows the mouse moving over the window (its toolbox window must
    // outlive the attachment); detach stops.
    void attach(wkxWindow* window);
    void detach();

  private:
    std::vector<Entry> entries_;
    plat::EventHandlerRef moved_;
};

class RLinkButton : public wkxPushButton {
  public:
    RLinkButton(wkxWindow* window, uint16_t id, const dcRect& rect, const char* title,
                std::string link);

    const std::string& link() const { return link_; }
    void setLink(std::string link) { link_ = std::move(link); }
    // Opens the link; kStatusParam for an address that cannot be opened.
    plat::Status openLink() const;
    // Opens the link, then reports the press.
    void pressed() override;

    // Adds the shared cursor for the button's visible rectangle; nothing
    // while the cursor cannot be made (the next call tries again).
    void resetCursorRects(RCursorRects& rects);

    // The shared cursor, made on first use; none when it cannot be made.
    static const plat::CursorImage* sharedCursor();
    static void forgetSharedCursorForTesting();

  private:
    std::string link_;
};
