#include "framework/navigation/wkxNavDialogs.h"

#include "framework/controls/wkxControl.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxEventWindow.h"
#include "framework/events/wkxXcept.h"
#include "framework/navigation/wkxNavWindow.h"

#include "platform/fs/UserFolders.h"
#include "platform/toolbox/EventManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr plat::Status kResourceNotFound = -192;
// A folder lists at most this many entries.
constexpr size_t kMaxEntries = 4000;
constexpr size_t kMaxNameBytes = 255;

bool isFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// Folders first, then files, each by name without regard to case.
bool listedBefore(const wkxNavEntry& a, const wkxNavEntry& b) {
    if (a.isFolder != b.isFolder) return a.isFolder;
    const auto lower = [](const std::string& s) {
        std::string out = s;
        for (char& c : out)
            c = char(std::tolower(uint8_t(c)));
        return out;
    };
    const std::string la = lower(a.name), lb = lower(b.name);
    return la != lb ? la < lb : a.name < b.name;
}

class wkxNavDialogImpl final : public plat::NavDialog {
  public:
    wkxNavDialogImpl(plat::NavDialogKind kind, const plat::NavDialogCreationOptions& options,
                     plat::NavCallbacks callbacks, std::shared_ptr<wkxNavDialogHooks> hooks)
        : plat::NavDialog(kind), options_(options), callbacks_(std::move(callbacks)),
          hooks_(std::move(hooks)) {}
    ~wkxNavDialogImpl() override { closeWindow(); }

    plat::Status run() override;
    plat::Status getReply(plat::NavReply* reply) const override {
        if (!ran_) return plat::kNavWrongDialogState;
        if (reply) *reply = reply_;
        return plat::kStatusOK;
    }
    plat::Status setLocation(const std::string& folder) override {
        if (!isFolder(folder)) return plat::kNavNotAFolder;
        std::error_code ec;
        const std::string canonical = fs::canonical(folder, ec).string();
        if (ec) return plat::kNavNotAFolder;
        location_ = canonical;
        selection_.clear();
        if (listing_) relist();
        return plat::kStatusOK;
    }
    std::string location() const override { return location_; }
    std::vector<std::string> selection() const override { return selection_; }
    plat::Status addControlList(int16_t itemListID) override {
        if (!window_) return plat::kNavWrongDialogState;
        return window_->addCustomControls(itemListID);
    }
    int16_t firstControlID() const override { return kwkxNavFirstCustomControl; }
    int16_t hitItem(plat::Point where) const override {
        return window_ ? window_->customControlAt(where) : int16_t(0);
    }
    void setActionState(bool allowed) override {
        actionAllowed_ = allowed;
        if (window_) window_->setAcceptEnabled(allowed);
    }
    void browserRedraw() override {
        if (listing_) relist();
    }
    std::string saveFileName() const override {
        return window_ ? window_->name() : options_.saveFileName;
    }
    void setSaveFileName(const std::string& name) override {
        if (window_) window_->proposeName(name);
        else options_.saveFileName = name;
    }
    int16_t controlValue(int16_t id) const override {
        const wkxControl* c = customControl(id);
        return c ? int16_t(c->getValue()) : int16_t(0);
    }
    void setControlValue(int16_t id, int16_t value) override {
        if (wkxControl* c = customControl(id)) c->setValue(uint16_t(value));
    }
    bool controlEnabled(int16_t id) const override {
        const wkxControl* c = customControl(id);
        return c && c->isEnabled();
    }
    void setControlEnabled(int16_t id, bool enabled) override {
        if (wkxControl* c = customControl(id)) {
            c->setEnabled(enabled ? 1 : 0);
            c->draw(wkxToQD(c->getBounds()));
        }
    }
    void setControlText(int16_t id, const std::string& text) override {
        if (wkxControl* c = customControl(id)) {
            c->setText(text.c_str());
            c->draw(wkxToQD(c->getBounds()));
        }
    }

  private:
    wkxControl* customControl(int16_t id) const {
        return window_ && window_->isCustomControl(uint16_t(id))
                   ? window_->findControl(uint16_t(id))
                   : nullptr;
    }
    plat::NavCBRec rec() {
        plat::NavCBRec r;
        r.dialog = this;
        return r;
    }
    void send(plat::NavSelector selector, plat::NavCBRec& r) {
        if (callbacks_.event) callbacks_.event(selector, r);
    }
    void send(plat::NavSelector selector) {
        plat::NavCBRec r = rec();
        send(selector, r);
    }

    void relist();
    void handle(const wkxControlNotice& notice);
    void choose(int16_t row);
    void open(int16_t row);
    void goTo(const std::string& folder);
    void acceptPressed();
    void acceptFile(const std::string& path);
    void trySave();
    void closeWindow() {
        if (!window_) return;
        window_->hide();
        delete window_;
        window_ = nullptr;
    }

    plat::NavDialogCreationOptions options_;
    plat::NavCallbacks callbacks_;
    std::shared_ptr<wkxNavDialogHooks> hooks_;
    wkxNavWindow* window_ = nullptr;
    std::string location_;
    std::vector<std::string> selection_;
    plat::NavReply reply_;
    bool ran_ = false;
    bool listing_ = false; // the folder shown is listed again when it changes
    bool done_ = false;
    bool accepted_ = false;
    bool actionAllowed_ = true;
};

plat::Status wkxNavDialogImpl::run() {
    if (ran_) return plat::kNavWrongDialogState;
    ran_ = true;
    if (location_.empty()) setLocation(wkxNavStartFolder());
    try {
        window_ = new wkxNavWindow(kind());
    } catch (const wkxXcept&) {
        window_ = nullptr;
        return kResourceNotFound;
    }
    wkxNavSetIdleHook(hooks_->idle);
    window_->setMouseDownHook([this](const plat::EventRecord& event) {
        plat::NavCBRec r = rec();
        r.event = event;
        send(plat::kNavCBEvent, r);
    });
    if (callbacks_.keyDown) window_->setKeyDownHook(callbacks_.keyDown);
    if (!options_.windowTitle.empty()) window_->setTitle(options_.windowTitle.c_str());
    window_->setAcceptLabel(options_.actionButtonLabel);
    window_->showKinds(options_.popupItems, options_.popupChoice);
    window_->placeAt(options_.location);
    window_->setAcceptEnabled(actionAllowed_);
    {
        plat::NavCBRec r = rec();
        const dcRect area = window_->proposedCustomArea();
        r.customRect = {area.left, area.top, area.right, area.bottom};
        send(plat::kNavCBCustomize, r);
        window_->makeCustomArea(r.customRect.width(), r.customRect.height());
    }
    send(plat::kNavCBStart);
    if (kind() == plat::NavDialogKind::PutFile) window_->proposeName(options_.saveFileName);
    listing_ = true;
    // The window the dialog comes over, which takes the keys back after it.
    const plat::WindowRef over = wkxCurrentWindow ? wkxCurrentWindow->windowRef() : nullptr;
    window_->showAndSelect();
    relist();
    while (!done_) {
        wkxControlNotice n;
        const wkxNavTurn turn = wkxNavNextNotice(*window_, n);
        if (turn == wkxNavTurn::Cancelled) break;
        if (turn == wkxNavTurn::Notice) handle(n);
    }
    listing_ = false;
    if (!accepted_) send(plat::kNavCBCancel);
    send(plat::kNavCBTerminate);
    closeWindow();
    wkxNavSetIdleHook(nullptr);
    // The rest of the press that ended the dialog (its release, a double
    // press's second half) belongs to the dialog, not to the window under it.
    wkxFlushMouseEvents();
    plat::events().flushEvents(
        uint16_t(plat::eventMaskOf(plat::kMouseDown) | plat::eventMaskOf(plat::kMouseUp)));
    // Gone windows are not found: only one still there is selected again.
    if (auto* window = over ? dynamic_cast<wkxWindow*>(wkxFindWindow(over)) : nullptr)
        window->select();
    return plat::kStatusOK;
}

// Lists the folder shown: hidden entries never, the others as the filter
// allows.
void wkxNavDialogImpl::relist() {
    std::vector<wkxNavEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(location_, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator() && entries.size() < kMaxEntries;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) continue;
        wkxNavEntry e{name, it->path().string(), isFolder(it->path().string())};
        const plat::NavItem item{e.path, e.isFolder};
        if (callbacks_.filter && !callbacks_.filter(item, plat::NavFilterMode::BrowserList))
            continue;
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), listedBefore);
    // A chosen entry that is still listed stays chosen.
    const std::string kept = selection_.empty() ? std::string() : selection_.front();
    selection_.clear();
    if (!window_) return;
    window_->showPath(location_);
    window_->showEntries(std::move(entries));
    const auto& shown = window_->entries();
    for (size_t i = 0; i < shown.size() && !kept.empty(); ++i)
        if (shown[i].path == kept) {
            window_->chooseRow(int16_t(i + 1));
            selection_ = {kept};
        }
    if (hooks_->listed) hooks_->listed(*window_);
}

void wkxNavDialogImpl::handle(const wkxControlNotice& n) {
    const bool pressed = n.code == kwkxNoticeButtonPressed;
    const bool chosen = n.code == kwkxNoticeListSelection;
    switch (n.id) {
    case kwkxNavFileList:
        if (n.code == kwkxNoticeListScrollBegins) send(plat::kNavCBScrollBegins);
        if (n.code == kwkxNoticeListScrollEnds) send(plat::kNavCBScrollEnds);
        if (chosen) choose(window_->chosenRow());
        if (n.code == kwkxNoticeListDoubleClick) open(window_->chosenRow());
        return;
    case kwkxNavFolderList:
        if (chosen) {
            const std::string folder = window_->pathOfRow(int16_t(n.data));
            if (!folder.empty() && folder != location_) goTo(folder);
        }
        return;
    case kwkxNavKindList:
        if (chosen && n.data >= 1) {
            plat::NavCBRec r = rec();
            r.popupMenuType = uint32_t(n.data - 1);
            send(plat::kNavCBPopupMenuSelect, r);
            relist();
        }
        return;
    case kwkxNavAcceptButton:
        if (pressed) acceptPressed();
        return;
    case kwkxNavCancelButton:
        if (pressed) done_ = true;
        return;
    default:
        break;
    }
    // The save dialog's format pop-up is the second of the caller's controls.
    if (kind() == plat::NavDialogKind::PutFile && n.id == kwkxNavFirstCustomControl + 1 &&
        (chosen || pressed)) {
        plat::NavCBRec r = rec();
        if (wkxControl* c = window_->findControl(n.id)) r.popupMenuType = c->getValue();
        send(plat::kNavCBPopupMenuSelect, r);
    }
}

void wkxNavDialogImpl::choose(int16_t row) {
    const auto& entries = window_->entries();
    if (row < 1 || size_t(row) > entries.size()) {
        selection_.clear();
        return;
    }
    const wkxNavEntry e = entries[size_t(row - 1)];
    selection_ = {e.path};
    plat::NavCBRec r = rec();
    r.selection = selection_;
    send(plat::kNavCBSelectEntry, r);
    if (kind() == plat::NavDialogKind::GetFile && callbacks_.preview) {
        plat::NavCBRec p = rec();
        callbacks_.preview(p);
    }
    if (kind() == plat::NavDialogKind::PutFile && !e.isFolder && window_)
        window_->proposeName(e.name);
}

void wkxNavDialogImpl::open(int16_t row) {
    const auto& entries = window_->entries();
    if (row < 1 || size_t(row) > entries.size()) return;
    const wkxNavEntry e = entries[size_t(row - 1)];
    if (e.isFolder) {
        goTo(e.path);
        return;
    }
    if (kind() == plat::NavDialogKind::GetFile) {
        acceptFile(e.path);
        return;
    }
    window_->proposeName(e.name);
    trySave();
}

void wkxNavDialogImpl::goTo(const std::string& folder) {
    listing_ = false;
    const plat::Status s = setLocation(folder);
    listing_ = true;
    if (s != plat::kStatusOK) {
        plat::events().beep();
        relist(); // the folder may have gone: show what is there now
        return;
    }
    send(plat::kNavCBNewLocation);
    relist();
}

void wkxNavDialogImpl::acceptPressed() {
    const int16_t row = window_->chosenRow();
    const auto& entries = window_->entries();
    const bool folderChosen =
        row >= 1 && size_t(row) <= entries.size() && entries[size_t(row - 1)].isFolder;
    if (kind() == plat::NavDialogKind::GetFile) {
        if (row < 1) {
            plat::events().beep();
            return;
        }
        open(row);
        return;
    }
    if (folderChosen && window_->focusControl() == window_->findControl(kwkxNavFileList)) {
        open(row);
        return;
    }
    trySave();
}

void wkxNavDialogImpl::acceptFile(const std::string& path) {
    if (!actionAllowed_) {
        plat::events().beep();
        return;
    }
    send(plat::kNavCBAccept);
    reply_.validRecord = true;
    reply_.selection = {path};
    accepted_ = done_ = true;
}

void wkxNavDialogImpl::trySave() {
    if (!actionAllowed_) {
        plat::events().beep();
        return;
    }
    // The client sees the name first and may clean it; what it leaves is
    // what the dialog checks.
    send(plat::kNavCBAccept);
    const std::string name = window_->name();
    // The alerts come in front; the dialog takes the keys again after them.
    const auto refuse = [&](int16_t reason) {
        wkxNavTellName(wkxNavText(reason, name));
        window_->select();
    };
    if (name.empty() || name == "." || name == "..") return refuse(kwkxNavTextNoName);
    // A name is a name: never a path into another folder.
    if (name.find('/') != std::string::npos) return refuse(kwkxNavTextSlash);
    if (name.size() > kMaxNameBytes || name.find('\0') != std::string::npos)
        return refuse(kwkxNavTextTooLong);
    const fs::path target = fs::path(location_) / name;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(target, ec);
    if (fs::exists(st)) {
        if (isFolder(target.string())) return refuse(kwkxNavTextFolderExists);
        const bool replace = wkxNavAskReplace(wkxNavText(kwkxNavTextReplace, name));
        window_->select();
        if (!replace) return;
    }
    reply_.validRecord = true;
    reply_.selection = {location_};
    reply_.saveFileName = name;
    accepted_ = done_ = true;
}

} // namespace

std::string wkxNavStartFolder() {
    const std::string documents = plat::documentsFolder();
    if (!documents.empty() && isFolder(documents)) return documents;
    const char* home = std::getenv("HOME");
    if (home && isFolder(home)) return home;
    return "/";
}

wkxNavDialogService::wkxNavDialogService(wkxNavDialogHooks hooks)
    : hooks_(std::make_shared<wkxNavDialogHooks>(std::move(hooks))) {}

wkxNavDialogService::~wkxNavDialogService() = default;

std::unique_ptr<plat::NavDialog>
wkxNavDialogService::create(plat::NavDialogKind kind, const plat::NavDialogCreationOptions& options,
                            plat::NavCallbacks callbacks) {
    return std::make_unique<wkxNavDialogImpl>(kind, options, std::move(callbacks), hooks_);
}

void wkxInstallNavDialogs(wkxNavDialogHooks hooks) {
    plat::setNavService(std::make_shared<wkxNavDialogService>(std::move(hooks)));
}
