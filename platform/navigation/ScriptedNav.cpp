/*
 * Plays a prepared list of steps in place of a user and sends the client the callbacks those steps
 * call for. The service pairs each new dialog with the script at the front of its queue and a
 * record that both of them share. Running the dialog logs selectors, listings and callback answers
 * in that record, while the folder, selection and typed name live in the dialog until an accept
 * step turns them into the reply. A dialog runs once, and nothing is listed until it has a
 * location.
 */
#include "platform/navigation/ScriptedNav.h"

#include <algorithm>
#include <filesystem>

namespace plat {
namespace {

namespace fs = std::filesystem;

// The first control identifier the dialog gives custom controls.
constexpr int16_t kFirstCustomControlID = 1000;

class ScriptedNavDialog final : public NavDialog {
  public:
    // The record must not be null. Its proposed name is read through the member because the
    // parameter has been moved from by then, which relies on record_ being declared before
    // saveName_.
    ScriptedNavDialog(NavDialogKind kind, NavCallbacks callbacks, std::vector<NavStep> script,
                      std::shared_ptr<NavRecord> record)
        : NavDialog(kind), callbacks_(std::move(callbacks)), script_(std::move(script)),
          record_(std::move(record)), saveName_(record_->options.saveFileName) {}

    Status run() override {
        if (ran_) return kNavWrongDialogState;
        // Set before any callback goes out, so a nested run is refused and getReply succeeds from
        // inside a callback.
        ran_ = true;
        record_->initialLocation = location_;
        NavCBRec customize = rec();
        send(kNavCBCustomize, customize);
        NavCBRec start = rec();
        send(kNavCBStart, start);
        // Listing comes after both events, so a folder or filter state the client sets in them
        // takes effect.
        list();
        bool accepted = false;
        for (const NavStep& step : script_) {
            if (step.kind == NavStep::Kind::Accept) {
                accepted = true;
                accept(step);
                break;
            }
            if (step.kind == NavStep::Kind::Cancel) break;
            play(step);
        }
        // An accept step that yields no valid reply still does not count as a cancel.
        if (!accepted) {
            NavCBRec cancel = rec();
            send(kNavCBCancel, cancel);
        }
        NavCBRec end = rec();
        send(kNavCBTerminate, end);
        return kStatusOK;
    }

    Status getReply(NavReply* reply) const override {
        if (!ran_) return kNavWrongDialogState;
        if (reply) *reply = reply_;
        return kStatusOK;
    }

    Status setLocation(const std::string& folder) override {
        std::error_code ec;
        if (folder.empty() || !fs::is_directory(folder, ec)) return kNavNotAFolder;
        location_ = fs::weakly_canonical(folder, ec).string();
        if (ec) return kNavNotAFolder;
        // The old selection held paths of the previous folder.
        selection_.clear();
        return kStatusOK;
    }
    std::string location() const override { return location_; }
    std::vector<std::string> selection() const override { return selection_; }
    Status addControlList(int16_t itemListID) override {
        record_->controlLists.push_back(itemListID);
        return kStatusOK;
    }
    int16_t firstControlID() const override { return kFirstCustomControlID; }
    // Answers for the exact point of the latest mouse-down step; another point gives 0.
    int16_t hitItem(Point where) const override {
        return where == hitWhere_ ? hitItem_ : int16_t(0);
    }
    void setActionState(bool allowed) override { record_->actionAllowed = allowed; }
    std::string saveFileName() const override { return saveName_; }
    void setSaveFileName(const std::string& name) override { saveName_ = name; }
    int16_t controlValue(int16_t id) const override {
        const auto it = record_->controls.find(id);
        return it == record_->controls.end() ? int16_t(0) : it->second.value;
    }
    void setControlValue(int16_t id, int16_t value) override {
        record_->controls[id].value = value;
    }
    // A control the client never set counts as enabled, matching the default state; find avoids
    // adding it to the record.
    bool controlEnabled(int16_t id) const override {
        const auto it = record_->controls.find(id);
        return it == record_->controls.end() || it->second.enabled;
    }
    void setControlEnabled(int16_t id, bool enabled) override {
        record_->controls[id].enabled = enabled;
    }
    void setControlText(int16_t id, const std::string& text) override {
        record_->controls[id].text = text;
    }

  private:
    NavCBRec rec() {
        NavCBRec r;
        r.dialog = this;
        return r;
    }
    void send(NavSelector selector, NavCBRec& r) {
        // Logged even when the client has no event callback.
        record_->selectors.push_back(selector);
        if (callbacks_.event) callbacks_.event(selector, r);
    }

    // Lists the folder shown, sorted by name, through the filter.
    void list() {
        shown_.clear();
        if (location_.empty()) return;
        std::vector<fs::directory_entry> entries;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(location_, ec))
            entries.push_back(e);
        // Directory iteration has no fixed order, so sorting makes the record repeatable.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.path() < b.path(); });
        for (const auto& e : entries) {
            NavItem item{e.path().string(), e.is_directory(ec)};
            const std::string name = e.path().filename().string();
            const bool show =
                !callbacks_.filter || callbacks_.filter(item, NavFilterMode::BrowserList);
            (show ? record_->listed : record_->hidden).push_back(name);
            // shown_ covers the latest listing, whereas the record's lists grow with each one.
            if (show) shown_.push_back(name);
        }
    }

    void play(const NavStep& step) {
        switch (step.kind) {
        case NavStep::Kind::Select: {
            std::vector<std::string> chosen;
            for (const std::string& name : step.names) {
                if (std::find(shown_.begin(), shown_.end(), name) == shown_.end()) {
                    record_->refused.push_back(name);
                    continue;
                }
                chosen.push_back((fs::path(location_) / name).string());
            }
            // When no name could be chosen, the earlier selection stays and no event is sent.
            if (chosen.empty()) return;
            selection_ = chosen;
            NavCBRec r = rec();
            r.selection = chosen;
            send(kNavCBSelectEntry, r);
            if (kind() == NavDialogKind::GetFile && callbacks_.preview) {
                NavCBRec p = rec();
                record_->previews.push_back(callbacks_.preview(p));
            }
            return;
        }
        case NavStep::Kind::MouseDown: {
            NavCBRec r = rec();
            r.event.what = kMouseDown;
            r.event.where = step.where;
            // Stored before the event goes out, so the callback can ask hitItem about this press.
            hitWhere_ = step.where;
            hitItem_ = step.item;
            send(kNavCBEvent, r);
            return;
        }
        case NavStep::Kind::Key:
            // Without a key hook the answer recorded is false.
            record_->keysTaken.push_back(callbacks_.keyDown && callbacks_.keyDown(step.event));
            return;
        case NavStep::Kind::Popup: {
            NavCBRec r = rec();
            r.popupMenuType = step.menuType;
            send(kNavCBPopupMenuSelect, r);
            return;
        }
        case NavStep::Kind::Location: {
            // A bad folder drops the step: no event, no new listing.
            if (setLocation(step.text) != kStatusOK) return;
            NavCBRec r = rec();
            send(kNavCBNewLocation, r);
            list();
            return;
        }
        // run handles these two before calling play.
        case NavStep::Kind::Accept:
        case NavStep::Kind::Cancel:
            return;
        }
    }

    void accept(const NavStep& step) {
        // The typed name replaces the proposed one before the event, so the callback can read and
        // clean it. A step without text leaves the name empty, and a save then stays invalid
        // unless the callback supplies one.
        saveName_ = step.text;
        NavCBRec r = rec();
        send(kNavCBAccept, r);
        if (kind() == NavDialogKind::GetFile) {
            if (selection_.empty()) return; // nothing chosen: no valid reply
            reply_.validRecord = true;
            reply_.selection = selection_;
            return;
        }
        // Checked after the callback, as it may have changed the name, the folder or the action
        // state.
        if (saveName_.empty() || location_.empty() || !record_->actionAllowed) return;
        reply_.validRecord = true;
        reply_.selection = {location_};
        reply_.saveFileName = saveName_;
    }

    NavCallbacks callbacks_;
    std::vector<NavStep> script_;
    std::shared_ptr<NavRecord> record_;
    std::string location_;
    std::vector<std::string> shown_;
    std::vector<std::string> selection_;
    NavReply reply_;
    Point hitWhere_;
    int16_t hitItem_ = 0;
    std::string saveName_; // the name typed, as the accept callback left it
    bool ran_ = false;
};

} // namespace

std::unique_ptr<NavDialog> ScriptedNavService::create(NavDialogKind kind,
                                                      const NavDialogCreationOptions& options,
                                                      NavCallbacks callbacks) {
    auto record = std::make_shared<NavRecord>();
    record->kind = kind;
    record->options = options;
    // The service keeps a share too, so a test can read the record after the dialog is gone.
    records_.push_back(record);
    std::vector<NavStep> script;
    // An empty queue leaves the script empty, and run then ends as a cancel.
    if (!scripts_.empty()) {
        script = std::move(scripts_.front());
        scripts_.pop_front();
    }
    return std::make_unique<ScriptedNavDialog>(kind, std::move(callbacks), std::move(script),
                                               std::move(record));
}

} // namespace plat
