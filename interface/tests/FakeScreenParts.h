/*
 * Lets tests build screens and panels from doubles and read back from one ScreenLog what happened
 * and in which order. ScreenServices owns the log, the parts and the host and installs them
 * globally while it lives; the code under test then gets its lists and buttons from
 * FakeScreenParts and its files and alerts from FakeScreenHost. A test makes a FakeEasel itself,
 * on the same log. The doubles hold the log by reference, so it must outlive them, and the raw
 * pointers they record for tests own nothing.
 */
#pragma once
// Doubles of what screens and panels are built from and ask for: hot-spot
// lists, buttons, content files and alerts, and the easel. Each writes what
// happens to it into one shared log, so that tests can check the order of
// creation and destruction.

#include "framework/graphics/InterfaceServices.h"
#include "framework/tests/graphics/LoggingInput.h"
#include "interface/hotspots/RHotSpotList.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/RScreenParts.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Pictorion::test {

struct ScreenLog : InputLog {
    ScreenLog() : InputLog(", ") {}
};

class FakeButton : public RButton {
  public:
    FakeButton(ScreenLog& log, int index, int16_t bitmap) : log_(log), index_(index), bitmap_(bitmap) {}
    ~FakeButton() override { log_.add("button " + std::to_string(index_) + " gone"); }
    void Draw() override {
        ++draws;
        log_.add("button " + std::to_string(index_) + " drawn");
    }
    // Only state 0 has an image; any other state answers -1.
    int16_t GetBitmapID(int16_t state) const override { return state == 0 ? bitmap_ : -1; }
    int draws = 0;

  private:
    ScreenLog& log_;
    int index_;
    int16_t bitmap_;
};

// The real list, telling the log what screens ask of it.
class FakeScreenHotSpotList : public RHotSpotList {
  public:
    FakeScreenHotSpotList(ScreenLog& log, CListener* owner)
        : RHotSpotList(owner), owner(owner), log_(log) {}
    ~FakeScreenHotSpotList() override { log_.add("list gone"); }
    // This and the overrides below only log and do not call the base class, so none of the real
    // hover or cursor work runs.
    bool ResetCurrentItem() override {
        log_.add("list hover ended");
        return true;
    }
    void StopAnimations() override { log_.add("list hover sprites gone"); }
    void RestartHover() override { log_.add("list hover restarted"); }
    void InvalidateCursor() override { log_.add("list cursor forgotten"); }
    CListener* owner;

  private:
    ScreenLog& log_;
};

class FakeScreenParts : public RScreenParts {
  public:
    explicit FakeScreenParts(ScreenLog& log) : log_(log) {}
    std::unique_ptr<RHotSpotList> NewHotSpotList(CListener* owner) override {
        auto list = std::make_unique<FakeScreenHotSpotList>(log_, owner);
        // Noted before ownership passes to the caller. The entry stays after the list is
        // destroyed, so check that the list is still alive before following it.
        lists.push_back(list.get());
        return list;
    }
    RButtonArray LoadButtonsFromQVK(CListener* listener, RHotSpotList* list, int16_t* count,
                                    int16_t id, uint32_t spriteFlags) override {
        // Recorded before the lookup, so a request for an unknown id shows up too. Such a request
        // returns no buttons and leaves *count untouched.
        loads.push_back({listener, list, id, spriteFlags});
        auto it = resources.find(id);
        if (it == resources.end()) return {};
        RButtonArray buttons;
        for (int16_t bitmap : it->second)
            buttons.push_back(std::make_unique<FakeButton>(log_, int(buttons.size()), bitmap));
        if (count) *count = int16_t(buttons.size());
        return buttons;
    }
    struct Load {
        CListener* listener;
        RHotSpotList* list;
        int16_t id;
        uint32_t spriteFlags;
    };
    // Button resources: id -> the state-0 image of each button.
    std::map<int16_t, std::vector<int16_t>> resources;
    std::vector<FakeScreenHotSpotList*> lists;
    std::vector<Load> loads;

  private:
    ScreenLog& log_;
};

class FakeScreenHost : public RScreenHost {
  public:
    explicit FakeScreenHost(ScreenLog& log) : log_(log) {}
    int16_t OpenContentFile(const char* name, int16_t flags) override {
        log_.add(std::string("open ") + name);
        openFlags = flags;
        // A name the test put into missing fails with -43, others open with 0; the attempt is
        // logged either way.
        return missing.count(name) ? int16_t(-43) : int16_t(0);
    }
    void CloseContentFile(const char* name) override {
        // Runs before the close is logged, so a test can look at the state at that moment, and
        // whatever the hook logs comes ahead of the close entry.
        if (beforeClose) beforeClose();
        log_.add(std::string("close ") + name);
    }
    void ShowStandardAlert(int16_t id) override { log_.add("alert " + std::to_string(id)); }
    std::set<std::string> missing;
    std::function<void()> beforeClose;
    int16_t openFlags = 0;

  private:
    ScreenLog& log_;
};

class FakeFrameMaker : public RFrameMaker {
  public:
    FakeFrameMaker(ScreenLog& log, CListener* owner, RHotSpotList* list)
        : owner(owner), list(list), log_(log) {}
    ~FakeFrameMaker() override { log_.add("frame maker gone"); }
    void RegisterInput() override { log_.add("frame maker registered"); }
    CListener* owner;
    RHotSpotList* list;

  private:
    ScreenLog& log_;
};

// The easel as the main window and panels see it; every answer is a field.
class FakeEasel : public IEaselView {
  public:
    explicit FakeEasel(ScreenLog& log) : log_(log) {}
    bool IsCanvasEngaged() override { return engaged; }
    // Keeps the point for the test, ignores the last two arguments and answers whatever
    // canvasTakes was set to.
    int16_t CanvasMouseDown(int16_t button, int32_t point, int16_t, int32_t) override {
        log_.add("canvas down " + std::to_string(button));
        lastCanvasPoint = point;
        return canvasTakes;
    }
    bool IsBusy() override { return busy; }
    bool IsExclusive() override { return exclusive; }
    bool HasInteraction() override { return interaction; }
    // Clears the flag as well, so HasInteraction answers false from here on.
    void ResetInteraction() override {
        interaction = false;
        log_.add("interaction reset");
    }
    void ReleasePressedButton() override { log_.add("pressed button released"); }
    void PrepareForDialog() override { log_.add("dialog coming"); }
    RHotSpotList* CurrentPanelHotSpotList() override { return panelList; }
    std::unique_ptr<RFrameMaker> NewFrameMaker(CListener* owner, RHotSpotList* list) override {
        auto maker = std::make_unique<FakeFrameMaker>(log_, owner, list);
        // Holds the latest maker only, and dangles once the caller destroys it.
        made = maker.get();
        return maker;
    }
    bool engaged = false, busy = false, exclusive = false, interaction = false;
    int16_t canvasTakes = 0;
    int32_t lastCanvasPoint = 0;
    RHotSpotList* panelList = nullptr;
    FakeFrameMaker* made = nullptr;

  private:
    ScreenLog& log_;
};

// Installs the parts and the host while it lives.
struct ScreenServices {
    // Declared first because parts and host bind to it as they are built; it is also destroyed
    // after them.
    ScreenLog log;
    FakeScreenParts parts{log};
    FakeScreenHost host{log};
    RInputObjectList inputs;
    ScreenServices() {
        SetScreenParts(&parts);
        SetScreenHost(&host);
        SetMainInputList(&inputs);
    }
    // Runs before the members are destroyed, so the globals never point at dead objects. It sets
    // them to null and does not restore earlier values, so keep one instance alive at a time and
    // destroy the screens built on it first.
    ~ScreenServices() {
        SetScreenParts(nullptr);
        SetScreenHost(nullptr);
        SetMainInputList(nullptr);
    }
};

} // namespace Pictorion::test
