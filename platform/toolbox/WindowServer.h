#pragma once
// The in-process window manager: every window of the program, their order
// from the front (kept by level: overlay above modal above floating above
// normal above desktop windows), hit testing to window parts, update regions
// and the tracking loops of the title bar, grow box and close box. A
// compositor draws every visible window, back to front, onto one screen
// surface, which a presenter (the display) shows. The screen is composed
// whenever the program waits for an event, from the areas that changed.

#include "platform/gfx/Surface.h"
#include "platform/toolbox/Window.h"
#include "platform/toolbox/WindowManager.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat {

struct WindowSpec {
    WindowClass windowClass = WindowClass::Document;
    uint32_t attributes = kWindowNoAttributes;
    Rect content;                                 // global bounds of the content
    int16_t procID = 0;                           // a theme frame; 0: the class's usual frame
    std::shared_ptr<WindowDefinition> definition; // code's own frame instead
};

class WindowServer final : public WindowManager {
  public:
    using Presenter = std::function<void(const Surface& screen)>;

    explicit WindowServer(int screenWidth = 640, int screenHeight = 480);
    ~WindowServer() override;
    WindowServer(const WindowServer&) = delete;
    WindowServer& operator=(const WindowServer&) = delete;

    // ---- windows ----
    // A new hidden window in front of the others of its level; none for
    // empty or oversized bounds or when no memory is left.
    WindowRef createWindow(const WindowSpec& spec);
    void disposeWindow(WindowRef window);
    bool isWindow(WindowRef window) const;
    size_t windowCount() const { return order_.size(); }

    void setTitle(WindowRef window, std::string utf8);
    void show(WindowRef window);
    void hide(WindowRef window);
    void hilite(WindowRef window, bool on);
    void setLevel(WindowRef window, int level);
    void setGroup(WindowRef window, uint32_t group);
    // Moves the content's top-left corner to a global point.
    void move(WindowRef window, int left, int top);
    // New content size; the new area becomes part of the update region.
    // Sizes are limited to 1 .. the window's pixel store.
    void resize(WindowRef window, int width, int height);

    // The window of the innermost modal loop (none: no modal loop). While
    // one is set, keyboard input goes to its keyboard target, and pointer
    // input over windows of its level or below goes to the application
    // target instead of theirs.
    void setModalWindow(WindowRef window);
    WindowRef modalWindow() const { return find(modal_); }

    // ---- order ----
    // In front of every window of its level.
    void bringToFront(WindowRef window);
    // Just behind `behind` (none: the back of its level), kept within its
    // level.
    void sendBehind(WindowRef window, WindowRef behind);
    // Every window, hidden ones too, front first.
    const std::vector<Window*>& windows() const { return order_; }
    // The front and next windows of that list, hidden ones included.
    WindowRef firstInList() const;
    WindowRef nextInList(WindowRef window) const;

    // ---- update regions (local coordinates of the content) ----
    void invalidate(WindowRef window, const Rect& local);
    void invalidate(WindowRef window, const Region& local);
    void validate(WindowRef window, const Rect& local);
    // Drawing outside an update reached the window's pixels: that part of
    // the screen is composed again (NULL: the whole content).
    void flushPort(WindowRef window, const Region* local = nullptr);

    // ---- tracking loops, run while the mouse button is down ----
    // Moves the window with the pointer; its title bar stays within limit
    // (global; none: the screen below the menu bar).
    void drag(WindowRef window, Point start, const Rect* limit = nullptr);
    // Resizes with the pointer within the size limits (minimum width and
    // height in left/top, maximum in right/bottom); the new size packed as
    // height << 16 | width, or 0 when the size did not change.
    uint32_t grow(WindowRef window, Point start, const Rect& sizeLimits);
    // Shows the close box pressed while the pointer is over it; true when
    // the button was released over it.
    bool trackBox(WindowRef window, Point start, int16_t part);

    // ---- the screen ----
    const Surface& screen() const { return *screen_; }
    SurfaceRef screenRef() const { return screen_; }
    // A new screen size (the display's mode); everything is composed again.
    bool setScreenSize(int width, int height);
    void setPresenter(Presenter presenter);
    // Composes what changed and presents it; false when nothing changed.
    bool compose();
    // The part of the screen waiting to be composed.
    const Region& damage() const { return damage_; }

    // ---- the event layer's window manager ----
    int16_t findWindow(Point where, WindowRef* window) const override;
    WindowRef frontWindow() const override;
    WindowRef nextWindow(WindowRef window) const override;
    WindowRef windowForMessage(uint32_t message) const override;
    bool pendingUpdate(uint32_t* message) const override;
    EventTarget* eventTargetFor(const CarbonEvent& event) const override;
    void beginUpdate(WindowRef window) override;
    void endUpdate(WindowRef window) override;
    void flushScreen() override { compose(); }
    void showMenuBar() override;
    void hideMenuBar() override;
    // The menu bar strip is composed again (its titles changed).
    void damageMenuBar();

  private:
    friend class Window;
    friend class WindowPort;
    Window* find(WindowRef window) const;
    size_t indexOf(const Window* w) const;
    void place(Window* w, size_t index);
    void damageWindow(const Window* w);
    template <class Step> void track(Step step);

    SurfaceRef screen_;
    std::unique_ptr<GraphicsPort> screenPort_;
    std::vector<std::unique_ptr<Window>> owned_;
    std::vector<Window*> order_; // front first, levels descending
    uint32_t nextID_ = 1;
    Region damage_;
    Presenter presenter_;
    Window* modal_ = nullptr;
};

// The process's window server, made and installed as the window manager on
// first use.
WindowServer& windowServer();
// Replaces it by a fresh one with a screen of this size (tests).
void resetWindowServer(int screenWidth = 640, int screenHeight = 480);

// Called with a window just before any window server disposes of it, for
// the layers above that keep things of their own per window (custom
// controls). Adding a hook twice keeps one.
using WindowDisposalHook = void (*)(Window* window);
void addWindowDisposalHook(WindowDisposalHook hook);

} // namespace plat
