/*
 * These fakes let tests drive the application and its loop without a screen, and read back what
 * happened. Windows, services and application append short strings to one shared Log, so a test
 * can check calls and their order across all three by comparing a single vector. ShellFixture owns
 * the log and the fakes, installs them, and creates the application last. Windows can be added
 * only while the application exists, because each enters wkxWindowList on construction, and that
 * list is null once the application is gone.
 */
#pragma once
// Fakes for the loop and start-up tests: windows on a scripted window
// manager, the menu and cursor services, and the application object as the
// shell makes it (an application that is also a listener).

#include "framework/events/CListener.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxEventWindow.h"
#include "framework/events/wkxLoopServices.h"
#include "framework/tests/events/EventTestSetup.h"

#include <functional>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

// Turns a number into an opaque window handle that the fakes only compare and never dereference.
// Zero gives a null handle, which means "no window", so real windows need numbers from 1 up.
inline plat::WindowRef token(uintptr_t n) {
    return reinterpret_cast<plat::WindowRef>(n);
}

// Windows are rectangles in z-order; each answers one part where it is hit.
struct FakeWindowManager : plat::WindowManager {
    struct Entry {
        plat::WindowRef ref;
        int16_t top, left, bottom, right;
        int16_t part;
        bool seeThrough = false;
    };
    std::vector<Entry> windows; // front first
    // The first hit wins, so where two windows overlap the earlier entry answers. Top and left
    // belong to the rectangle, bottom and right do not: with left 0 and right 600, h = 599 hits
    // and h = 600 misses.
    int16_t findWindow(plat::Point p, plat::WindowRef* w) const override {
        for (const Entry& e : windows)
            if (p.v >= e.top && p.v < e.bottom && p.h >= e.left && p.h < e.right) {
                *w = e.ref;
                return e.part;
            }
        // A point outside all the rectangles is left to the base class, which decides the part and
        // what goes into w.
        return plat::WindowManager::findWindow(p, w);
    }
    plat::WindowRef frontWindow() const override {
        return windows.empty() ? nullptr : windows.front().ref;
    }
    plat::WindowRef nextWindow(plat::WindowRef w) const override {
        // Writing the bound as i + 1 < size keeps it correct for an empty list, where size() - 1
        // would wrap around. The last window and an unknown handle both end in null.
        for (size_t i = 0; i + 1 < windows.size(); ++i)
            if (windows[i].ref == w) return windows[i + 1].ref;
        return nullptr;
    }
    bool isSeeThrough(plat::WindowRef w) const override {
        for (const Entry& e : windows)
            if (e.ref == w) return e.seeThrough;
        return false;
    }
    // The message number is the window's own number, so a record whose message is 1 addresses the
    // first window added.
    plat::WindowRef windowForMessage(uint32_t m) const override { return token(m); }
};

// A window that does nothing but log "name.what" for each call and answer from its public fields.
// Tests set style, active or modalDialog directly, which leaves no log entry, unlike calling
// activate().
struct FakeWindow : wkxEventWindow {
    std::string name;
    Log* log;
    plat::WindowRef ref;
    uint32_t style = 0;
    bool modalDialog = false;
    bool active = false;
    int16_t takesMenuKeys = 0;
    // Registering here hands ownership to the window list, so a FakeWindow must come from new. The
    // log is only borrowed and has to outlive the window.
    FakeWindow(std::string n, Log* l, uintptr_t id) : name(std::move(n)), log(l), ref(token(id)) {
        wkxWindowList->push_back(this);
    }
    void note(const std::string& what) { log->push_back(name + "." + what); }
    plat::WindowRef windowRef() const override { return ref; }
    // One fake plays both kinds of window: modalDialog picks the class record from which the
    // question is answered, and may be changed after construction.
    bool isKindOf(const wkxClassRecord& r) const override {
        return modalDialog ? wkxClassIsKindOf(wkxModalDialogClass, r)
                           : wkxClassIsKindOf(wkxWindowClass, r);
    }
    void activate() override {
        active = true;
        note("activate");
    }
    void deactivate() override {
        active = false;
        note("deactivate");
    }
    bool isActive() const override { return active; }
    // All the requested bits must be set, and asking for none answers false. With style 6, flags 2
    // gives true and flags 3 gives false, since 3 & 6 is 2.
    bool hasStyle(uint32_t flags) const override { return flags && (style & flags) == flags; }
    void update() override { note("update"); }
    // The call is logged even when takesMenuKeys is 0, so a test can tell "asked and declined"
    // from "never asked".
    int16_t menuKey(const plat::EventRecord&) override {
        note("menuKey");
        return takesMenuKeys;
    }
    void keyDownEvent(const plat::EventRecord& e) override {
        // Only the low byte of the message, the character code, is logged; the key code above it
        // is dropped. A message of 0x0B61 logs "keyDown 97".
        note("keyDown " + std::to_string(e.message & 0xFF));
    }
    void keyUpEvent(const plat::EventRecord&) override { note("keyUp"); }
    void mouseDown(const plat::EventRecord&, int16_t part, bool dbl) override {
        note("mouseDown " + std::to_string(part) + (dbl ? " double" : ""));
    }
    void mouseUp(const plat::EventRecord&) override { note("mouseUp"); }
    void mouseMoved(const plat::EventRecord& e) override {
        // Logged as h,v, the reverse of the v,h order in which points are built.
        note("moved " + std::to_string(e.where.h) + "," + std::to_string(e.where.v));
    }
    void trackPointer(bool entering, plat::Point) override { note(entering ? "enter" : "leave"); }
    plat::OSStatus mouseWheelEvent(plat::CarbonEvent&) override {
        note("wheel");
        return 0;
    }
    plat::OSStatus handleCarbonEvent(plat::CarbonEvent& e) override {
        note("carbon " + std::to_string(e.kind()));
        // Answering "not handled" after logging lets a test see both that the window was offered
        // the event and what the application returns then.
        return plat::kEventNotHandled;
    }
    void saveForSuspend() override { note("save"); }
    void restoreAfterSuspend() override { note("restore"); }
    void displayChanged(int16_t d, int16_t w, int16_t h) override {
        note("display " + std::to_string(d) + " " + std::to_string(w) + "x" + std::to_string(h));
    }
    void idle() override { note("idle"); }
};

// Cursor state is a single pointer in which null stands for the arrow, so setArrowCursor and
// arrowIsCurrent agree. showStandardArrow only logs and leaves that pointer alone.
struct FakeServices : wkxLoopServices {
    Log* log;
    bool imageCursor = false;
    wkxCursorRef cursor = nullptr;
    explicit FakeServices(Log* l) : log(l) {}
    void menuBarPress(const plat::EventRecord&) override { log->push_back("menuBarPress"); }
    void showMenuBar() override { log->push_back("showMenuBar"); }
    void disableMenuCommand(uint32_t id) override {
        log->push_back("disable " + std::to_string(id));
    }
    void showStandardArrow() override { log->push_back("arrow"); }
    bool imageCursorShown() const override { return imageCursor; }
    wkxCursorRef currentCursor() const override { return cursor; }
    bool arrowIsCurrent() const override { return cursor == nullptr; }
    void setArrowCursor(uint16_t) override { cursor = nullptr; }
    void setCursor(wkxCursorRef c, uint16_t) override { cursor = c; }
};

// The application object as the shell builds it: an application that also
// listens to messages.
struct TestApplication : wkxApplication, Pictorion::CListener {
    Log* log;
    // Serves as event window and main window at once; null until a test sets it.
    wkxEventWindow* events = nullptr;
    int16_t initStatus = 0;
    int16_t allowQuit = 1;
    std::function<void()> onInitialize;
    // Stays -1 until initialize runs, so a test can tell whether a kind was ever passed.
    int32_t seenKind = -1;
    std::vector<std::string> seenPaths;
    explicit TestApplication(Log* l) : wkxApplication("Test", 0), log(l) {}
    wkxEventWindow* eventWindow() override { return events; }
    wkxEventWindow* mainWindow() override { return events; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }
    int16_t initialize(int32_t kind, int16_t count, char** paths) override {
        log->push_back("initialize");
        seenKind = kind;
        for (int16_t i = 0; i < count; ++i)
            seenPaths.emplace_back(paths[i]);
        // The hook runs after the arguments are recorded and before initStatus is read, so it can
        // inspect them and still change the result.
        if (onInitialize) onInitialize();
        return initStatus;
    }
    void activeChanged(bool active) override {
        // Logged before the base class acts, so this entry precedes whatever the base call adds to
        // the log.
        log->push_back(active ? "active" : "inactive");
        wkxApplication::activeChanged(active);
    }
    void idle() override { log->push_back("app.idle"); }
    int16_t mayQuit() override { return allowQuit; }
    void shutdown() override { log->push_back("shutdown"); }
    void ListenToMessage(Pictorion::RMessage& m, int) override {
        log->push_back("message " + std::to_string(m.messageId));
    }
};

// A headless toolbox with the fake window manager, services and application.
struct ShellFixture : HeadlessToolbox {
    Log log;
    FakeWindowManager wm;
    // Takes the address of log, which is declared earlier and therefore outlives the services.
    FakeServices services{&log};
    std::unique_ptr<TestApplication> app;
    void SetUp() override {
        // The toolbox comes first and the application last, so the window manager and services are
        // already in place when its constructor runs.
        HeadlessToolbox::SetUp();
        plat::setWindowManager(&wm);
        wkxSetLoopServices(&services);
        app = std::make_unique<TestApplication>(&log);
    }
    void TearDown() override {
        // The application goes first, while log and fakes still stand, because its destruction
        // deletes the windows. A test that has already reset it does no harm here, as resetting an
        // empty pointer does nothing.
        app.reset();
        wkxSetLoopServices(nullptr);
        plat::setWindowManager(nullptr);
        HeadlessToolbox::TearDown();
    }
    // A window placed at the back of the z-order, hit anywhere in its rect.
    FakeWindow* addWindow(const std::string& name, int16_t top, int16_t left, int16_t bottom,
                          int16_t right, int16_t part = plat::kInContent) {
        // Numbers start at 1 because token(0) is null. Entries in wm.windows stay when a window is
        // deleted, so the numbers remain unique within a test.
        auto* w = new FakeWindow(name, &log, wm.windows.size() + 1);
        wm.windows.push_back({w->ref, top, left, bottom, right, part});
        return w; // owned by the window list, deleted with the application
    }
    // Coordinates come as v, then h. The message field is not filled in, so tests that need a key
    // or a window number set it on the result.
    plat::EventRecord record(uint16_t what, int16_t v, int16_t h, uint32_t ticks = 0,
                             uint16_t mods = 0) {
        plat::EventRecord r;
        r.what = what;
        r.where = {v, h};
        r.when = ticks;
        r.modifiers = mods;
        return r;
    }
};
