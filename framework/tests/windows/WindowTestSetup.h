#pragma once
// Framework windows on a fresh headless toolbox and window server: the
// application object (which holds the window list), probe windows that log
// their hooks, and event records.

#include "framework/controls/wkxControl.h"
#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/tests/events/EventTestSetup.h"
#include "framework/windows/wkxWindow.h"

#include "platform/toolbox/WindowServer.h"

#include <string>
#include <vector>

using Log = std::vector<std::string>;

struct WindowTestApplication : wkxApplication {
    WindowTestApplication() : wkxApplication("Windows", 0) {}
    wkxEventWindow* eventWindow() override { return nullptr; }
    wkxEventWindow* mainWindow() override { return nullptr; }
    void getFontData(std::shared_ptr<plat::Value>* out) override { out->reset(); }
    int16_t initialize(int32_t, int16_t, char**) override { return 0; }
};

struct ProbeWindow : wkxWindow {
    std::string name;
    Log* log;
    uint32_t style = 0;
    ProbeWindow(std::string n, Log* l, wkxWindow* parent = nullptr, uint32_t s = 0)
        : wkxWindow(parent), name(std::move(n)), log(l), style(s) {}
    void note(const std::string& what) { log->push_back(name + "." + what); }
    bool hasStyle(uint32_t flags) const override { return flags && (style & flags) == flags; }
    static std::string at(dcPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    void activeChanged(bool active) override { note(active ? "active" : "inactive"); }
    void contentClick(bool controlOnly, dcPoint p, bool dbl, int32_t) override {
        note("contentClick " + at(p) + (controlOnly ? " control" : "") + (dbl ? " double" : ""));
    }
    void contentMouseUp(int32_t, dcPoint p) override { note("contentMouseUp " + at(p)); }
    int16_t keyDown(const wkxKeyInfo& k) override {
        note("keyDown " + std::to_string(k.character));
        return 1;
    }
    void mouseWheel(int16_t axis, int16_t delta, dcPoint p) override {
        note("wheel " + std::to_string(axis) + " " + std::to_string(delta) + " " + at(p));
    }
    void drawContent(const dcRect& r) override {
        note("drawContent " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
             std::to_string(r.right) + "," + std::to_string(r.bottom));
    }
    int16_t handleControlNotice(wkxControlNotice& n) override {
        note("notice " + std::to_string(n.code) + " " + std::to_string(n.id));
        return 0;
    }
    void dragClick(const plat::EventRecord&) override { note("drag"); }
    void closeBoxClick(const plat::EventRecord&) override { note("close"); }
    int16_t pointerCrossed(bool entering, dcPoint) override {
        note(entering ? "enter" : "leave");
        return entering ? 1 : 0;
    }
};

// The fixture over an application of type App, for tests whose application
// does more than the plain one; WindowFixture below is the usual one.
template <class App> struct WindowFixtureOf : HeadlessToolbox {
    Log log;
    std::unique_ptr<App> app;
    void SetUp() override {
        HeadlessToolbox::SetUp();
        plat::resetWindowServer(320, 240);
        app = std::make_unique<App>();
    }
    void TearDown() override {
        app.reset();
        plat::resetWindowServer();
        plat::setWindowManager(nullptr);
        HeadlessToolbox::TearDown();
    }
    // A probe window with its toolbox window at content bounds (global).
    ProbeWindow* make(const std::string& name, dcRect bounds, uint32_t style = 0,
                      wkxWindow* parent = nullptr) {
        auto* w = new ProbeWindow(name, &log, parent, style);
        w->createWindow(bounds, nullptr, kwkxInFront);
        return w; // deleted with the application's window list
    }
    // A probe window made and shown, the events of its showing dispatched.
    ProbeWindow* shown(const std::string& name, dcRect bounds) {
        ProbeWindow* w = make(name, bounds);
        w->show();
        drain();
        return w;
    }
    // The server's order of the given windows, front first.
    std::vector<std::string> order(std::initializer_list<ProbeWindow*> windows) const {
        std::vector<std::string> out;
        for (plat::Window* w : plat::windowServer().windows())
            for (ProbeWindow* p : windows)
                if (p->windowRef() == w) out.push_back(p->name);
        return out;
    }
    static plat::EventRecord record(uint16_t what, int16_t h, int16_t v, uint16_t mods = 0) {
        plat::EventRecord r;
        r.what = what;
        r.where = {v, h};
        r.modifiers = mods;
        return r;
    }
    // A key-down record of character `c` on the key `virtualCode`.
    static plat::EventRecord key(uint8_t c, uint8_t virtualCode = 0, uint16_t mods = 0) {
        plat::EventRecord r;
        r.what = plat::kKeyDown;
        r.message = uint32_t(virtualCode) << 8 | c;
        r.modifiers = mods;
        return r;
    }
    // Dispatches every pending event without waiting.
    void drain() {
        plat::EventRecord r;
        while (plat::events().waitNextEvent(plat::kEveryEvent, 0, &r))
            wkxDispatchEvent(r);
    }
    // The window's content as it is on the composed screen.
    static plat::SurfaceRef content(ProbeWindow* w) {
        plat::windowServer().compose();
        const plat::Rect c = w->windowRef()->contentBounds();
        auto s = plat::Surface::create(c.width(), c.height(), 32);
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                s->setPixel(x, y, plat::windowServer().screen().pixel(c.left + x, c.top + y));
        return s;
    }
};

using WindowFixture = WindowFixtureOf<WindowTestApplication>;

// A control of the control base's defaults over a rectangle of its own.
struct ProbeControl : wkxControl {
    dcRect bounds;
    bool focusable = false;
    bool hitTestable = true;
    ProbeControl(wkxWindow* w, uint16_t id, dcRect b) : wkxControl(w, id), bounds(b) {}
    uint16_t getMaximum() const override { return 0; }
    dcRect getBounds() const override { return bounds; }
    tString getText() const override { return tString(); }
    uint16_t getTextLength() const override { return 0; }
    uint16_t getValue() const override { return 0; }
    bool acceptsFocus() const override { return focusable; }
    bool isHitTestable() const override { return hitTestable; }
    void setBounds(dcPoint tl, dcPoint br) override { bounds = {tl.x, tl.y, br.x, br.y}; }
    void setMaximum(uint16_t) override {}
    void setText(const char*) override {}
    void setValue(uint16_t) override {}
};
