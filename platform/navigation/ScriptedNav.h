#pragma once
// The scripted file dialogs of tests. Each dialog created takes the next
// script; a dialog without one cancels. Running it: the custom area is
// asked for (kNavCBCustomize), the dialog starts (kNavCBStart), the folder
// shown is listed through the filter, then the steps are played in order;
// the dialog ends on Accept or Cancel (a script that runs out cancels) and
// reports kNavCBTerminate last. Only listed entries can be selected. A
// mouse-down step names the custom control it hits; a key step offers a
// key-down to the client's key hook. A save dialog's name
// starts as the options propose it.

#include "platform/navigation/NavDialog.h"

#include <deque>
#include <map>

namespace plat {

struct NavStep {
    enum class Kind { Select, MouseDown, Popup, Accept, Cancel, Location, Key };
    Kind kind = Kind::Accept;
    std::vector<std::string> names; // Select: entries of the folder shown
    Point where;                    // MouseDown
    uint32_t menuType = 0;          // Popup
    std::string text;               // Accept: the save name; Location: a folder
    int16_t item = 0;               // MouseDown: the custom control hit (0: none)
    EventRecord event{};            // Key: the key-down offered to the client

    static NavStep select(std::vector<std::string> n) {
        return {Kind::Select, std::move(n), {}, 0, {}};
    }
    static NavStep mouseDown(Point p, int16_t hit = 0) {
        return {Kind::MouseDown, {}, p, 0, {}, hit};
    }
    static NavStep popup(uint32_t type) { return {Kind::Popup, {}, {}, type, {}}; }
    static NavStep accept(std::string saveName = {}) {
        return {Kind::Accept, {}, {}, 0, std::move(saveName)};
    }
    static NavStep cancel() { return {Kind::Cancel, {}, {}, 0, {}}; }
    static NavStep key(const EventRecord& down) {
        NavStep step{Kind::Key, {}, {}, 0, {}};
        step.event = down;
        return step;
    }
    static NavStep goTo(std::string folder) {
        return {Kind::Location, {}, {}, 0, std::move(folder)};
    }
};

// A custom control as the client left it.
struct NavControlState {
    int16_t value = 0;
    bool enabled = true;
    std::string text;
};

// What a scripted dialog saw, for the test to read after it ran.
struct NavRecord {
    NavDialogKind kind = NavDialogKind::GetFile;
    NavDialogCreationOptions options;
    std::vector<NavSelector> selectors; // every event callback, in order
    std::vector<std::string> listed;    // names shown, per listing
    std::vector<std::string> hidden;    // names the filter hid
    std::vector<std::string> refused;   // names a Select step could not choose
    std::vector<bool> previews;         // the preview callback's answers
    std::vector<int16_t> controlLists;  // item lists added
    std::vector<bool> keysTaken;        // the key hook's answers, per Key step
    std::map<int16_t, NavControlState> controls; // the custom controls the client set
    bool actionAllowed = true;
    std::string initialLocation; // the folder the dialog started in
};

class ScriptedNavService final : public NavService {
  public:
    void push(std::vector<NavStep> script) { scripts_.push_back(std::move(script)); }
    // The records of the dialogs made so far, oldest first.
    const std::vector<std::shared_ptr<NavRecord>>& records() const { return records_; }
    std::unique_ptr<NavDialog> create(NavDialogKind kind, const NavDialogCreationOptions& options,
                                      NavCallbacks callbacks) override;

  private:
    std::deque<std::vector<NavStep>> scripts_;
    std::vector<std::shared_ptr<NavRecord>> records_;
};

} // namespace plat
