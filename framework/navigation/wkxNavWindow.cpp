#include "framework/navigation/wkxNavWindow.h"

#include "framework/controls/wkxButton.h"
#include "framework/controls/wkxEditor.h"
#include "framework/controls/wkxTextList.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/events/wkxXcept.h"
#include "framework/keys/wkxKeyInfo.h"

#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/WindowManager.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>

namespace {

constexpr int32_t kParamErr = -50;
// The margin around the custom area and the most room it may take.
constexpr int16_t kMargin = 12;
constexpr int16_t kMaxCustomWidth = 600;
constexpr int16_t kMaxCustomHeight = 400;

std::function<bool()>& idleHook() {
    static std::function<bool()> hook;
    return hook;
}

wkxTextList1* listOf(const wkxWindow& w, uint16_t id) {
    wkxControl* c = w.findControl(id);
    return c && c->isKindOf(wkxTextList1Class) ? static_cast<wkxTextList1*>(c) : nullptr;
}

// Runs a small alert from the resources to its first button press: true
// for the default button (item 2). Without its resources, a beep and false.
bool runAlert(int16_t dialogId, const std::string& message) {
    wkxModalDialog* alert = nullptr;
    try {
        alert = new wkxModalDialog(nullptr, dialogId);
    } catch (const wkxXcept&) {
        plat::events().beep();
        return false;
    }
    if (wkxControl* text = alert->findControl(1)) text->setText(message.c_str());
    if (auto* cancel = alert->findControl(3); cancel && cancel->isKindOf(wkxPushButtonClass))
        alert->setCancelButton(static_cast<wkxPushButton*>(cancel));
    alert->showAndSelect();
    bool chosen = false;
    for (;;) {
        wkxControlNotice n;
        const wkxNavTurn turn = wkxNavNextNotice(*alert, n);
        if (turn == wkxNavTurn::Cancelled) break;
        if (turn != wkxNavTurn::Notice || n.code != kwkxNoticeButtonPressed) continue;
        if (n.id == 2 || n.id == 3) {
            chosen = n.id == 2;
            break;
        }
    }
    alert->hide();
    delete alert;
    return chosen;
}

} // namespace

// ---- the modal loop ----

void wkxNavSetIdleHook(std::function<bool()> hook) {
    idleHook() = std::move(hook);
}

wkxNavTurn wkxNavNextNotice(wkxModalDialog& dialog, wkxControlNotice& notice) {
    if (wkxLoopState() == kwkxLoopQuitting) return wkxNavTurn::Cancelled;
    const std::function<bool()>& hook = idleHook();
    // Idle means nothing queued and no window waiting to be drawn.
    uint32_t update = 0;
    if (hook && plat::events().pendingCount() == 0 &&
        !plat::windowManager().pendingUpdate(&update) && !hook())
        return wkxNavTurn::Cancelled;
    notice.code = -1;
    if (dialog.nextNotice(notice) != 0) return wkxNavTurn::Cancelled;
    return notice.code < 0 ? wkxNavTurn::Nothing : wkxNavTurn::Notice;
}

// ---- texts and alerts ----

std::string wkxNavText(int16_t index, const std::string& name) {
    std::string text;
    if (auto strings = plat::getStringList(kwkxNavStrings))
        if (index >= 1 && size_t(index) <= strings->size()) text = (*strings)[size_t(index - 1)];
    const size_t at = text.find("^0");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

bool wkxNavAskReplace(const std::string& message) {
    return runAlert(kwkxNavReplaceAlert, message);
}

void wkxNavTellName(const std::string& message) {
    runAlert(kwkxNavNameAlert, message);
}

// ---- the window ----

wkxNavWindow::wkxNavWindow(plat::NavDialogKind kind)
    : wkxModalDialog(nullptr,
                     kind == plat::NavDialogKind::GetFile ? kwkxNavOpenDialog : kwkxNavSaveDialog),
      kind_(kind) {
    if (auto* cancel = findControl(kwkxNavCancelButton);
        cancel && cancel->isKindOf(wkxPushButtonClass))
        setCancelButton(static_cast<wkxPushButton*>(cancel));
    wkxControl* focus =
        findControl(kind == plat::NavDialogKind::GetFile ? kwkxNavFileList : kwkxNavNameField);
    if (focus) setFocusControl(focus);
}

void wkxNavWindow::placeAt(plat::Point topLeft) {
    if (topLeft.h == -1 && topLeft.v == -1) return;
    if (!windowRef()) return;
    const dcRect g = globalContentRect();
    const int16_t h = topLeft.h == -1 ? g.left : topLeft.h;
    const int16_t v = topLeft.v == -1 ? g.top : topLeft.v;
    plat::windowServer().move(windowRef(), h, v);
}

dcRect wkxNavWindow::proposedCustomArea() const {
    const dcRect content = contentRect();
    int16_t top = 0;
    for (wkxControl* c : controls())
        if (c->isVisible() && c->getId() != kwkxNavAcceptButton &&
            c->getId() != kwkxNavCancelButton)
            top = std::max(top, c->getBounds().bottom);
    top = int16_t(top + kMargin / 2);
    return {kMargin, top, int16_t(content.right - kMargin), top};
}

void wkxNavWindow::makeCustomArea(int askedWidth, int askedHeight) {
    const auto width = int16_t(std::clamp<int>(askedWidth, 0, kMaxCustomWidth));
    const auto height = int16_t(std::clamp<int>(askedHeight, 0, kMaxCustomHeight));
    const dcRect area = proposedCustomArea();
    customOrigin_ = {area.left, area.top};
    customArea_ = {area.left, area.top, int16_t(area.left + width), int16_t(area.top + height)};
    if (height == 0 && width <= area.right - area.left) return;
    const int16_t grow = height ? int16_t(height + kMargin / 2) : 0;
    // The buttons go below the area.
    moveButtons(grow);
    const dcRect content = contentRect();
    const int16_t w =
        std::max<int16_t>(int16_t(content.right - content.left), int16_t(width + 2 * kMargin));
    resizeTo(w, int16_t(content.bottom - content.top + grow));
}

int32_t wkxNavWindow::addCustomControls(int16_t itemListID) {
    auto bytes = plat::getResource(plat::kItemListResourceType, itemListID);
    if (!bytes) return kParamErr;
    auto items = plat::parseItemListResource(*bytes);
    if (!items) return kParamErr;
    for (const plat::DialogItemTemplate& it : *items) {
        const size_t index = custom_.size();
        if (index >= size_t(0x7FFF - kwkxNavFirstCustomControl)) return kParamErr;
        wkxDialogItem item = wkxReadDialogItem(it);
        const auto at = [&](int v, int16_t origin) {
            return int16_t(std::clamp(v + origin, -16000, 16000));
        };
        item.bounds = {at(it.bounds.top, customOrigin_.y), at(it.bounds.left, customOrigin_.x),
                       at(it.bounds.bottom, customOrigin_.y), at(it.bounds.right, customOrigin_.x)};
        if (item.kind != plat::kControlItem) item.id = uint16_t(kwkxNavFirstCustomControl + index);
        wkxControl* c = wkxMakeDialogItem(item, this);
        if (!c) return kParamErr;
        custom_.push_back(c->getId());
    }
    return 0;
}

int16_t wkxNavWindow::customControlAt(plat::Point global) const {
    const dcPoint local = globalToLocal({global.h, global.v});
    for (uint16_t id : custom_)
        if (wkxControl* c = findControl(id);
            c && c->isVisible() && rectContainsPoint(c->getBounds(), local))
            return int16_t(id);
    return 0;
}

bool wkxNavWindow::isCustomControl(uint16_t id) const {
    return std::find(custom_.begin(), custom_.end(), id) != custom_.end();
}

void wkxNavWindow::showPath(const std::string& folder) {
    pathRows_.clear();
    std::string at;
    pathRows_.push_back("/");
    for (size_t from = 1; from < folder.size();) {
        const size_t slash = folder.find('/', from);
        const size_t end = slash == std::string::npos ? folder.size() : slash;
        if (end > from) {
            at += "/" + folder.substr(from, end - from);
            pathRows_.push_back(at);
        }
        from = end + 1;
    }
    wkxTextList1* list = listOf(*this, kwkxNavFolderList);
    if (!list) return;
    list->setMaximum(0);
    for (const std::string& p : pathRows_) {
        const size_t slash = p.find_last_of('/');
        const std::string name = p == "/" ? "/" : p.substr(slash + 1);
        list->insertRow(-1, name.c_str());
    }
    list->setValue(uint16_t(pathRows_.size()));
    list->scrollToRow(int16_t(pathRows_.size()));
}

std::string wkxNavWindow::pathOfRow(int16_t row) const {
    if (row < 1 || size_t(row) > pathRows_.size()) return {};
    return pathRows_[size_t(row - 1)];
}

void wkxNavWindow::showEntries(std::vector<wkxNavEntry> entries) {
    entries_ = std::move(entries);
    wkxTextList1* list = listOf(*this, kwkxNavFileList);
    if (!list) return;
    list->setMaximum(0);
    for (const wkxNavEntry& e : entries_) {
        // A folder's row ends in "/", which no name holds.
        const std::string row = e.isFolder ? e.name + "/" : e.name;
        list->insertRow(-1, row.c_str());
    }
    if (!entries_.empty()) list->scrollToRow(1);
    // Rows go in without drawing, and the scroll draws nothing when the
    // list is at its top already: the new rows are drawn here.
    list->draw(wkxToQD(list->getBounds()));
}

int16_t wkxNavWindow::chosenRow() const {
    const wkxTextList1* list = listOf(*this, kwkxNavFileList);
    return list ? int16_t(list->getValue()) : int16_t(0);
}

void wkxNavWindow::chooseRow(int16_t row) {
    wkxTextList1* list = listOf(*this, kwkxNavFileList);
    if (!list || row < 1 || size_t(row) > entries_.size()) return;
    list->setValue(uint16_t(row));
    list->scrollToRow(row);
}

void wkxNavWindow::showKinds(const std::vector<std::string>& kinds, uint32_t chosen) {
    wkxTextList1* list = listOf(*this, kwkxNavKindList);
    wkxControl* label = findControl(kwkxNavKindsLabel);
    if (!list) return;
    list->setMaximum(0);
    for (const std::string& k : kinds)
        list->insertRow(-1, k.c_str());
    const bool any = !kinds.empty();
    if (any) list->setValue(uint16_t(chosen < kinds.size() ? chosen + 1 : 1));
    list->setVisible(any ? 1 : 0);
    if (label) label->setVisible(any ? 1 : 0);
    if (any) return;
    // Without kinds the buttons move up to the room they leave.
    const dcRect area = proposedCustomArea();
    wkxControl* accept = findControl(kwkxNavAcceptButton);
    if (!accept) return;
    const int16_t rise = int16_t(accept->getBounds().top - area.top - kMargin / 2);
    if (rise <= 0) return;
    moveButtons(int16_t(-rise));
    const dcRect content = contentRect();
    resizeTo(int16_t(content.right - content.left), int16_t(content.bottom - content.top - rise));
}

void wkxNavWindow::moveButtons(int16_t dy) {
    for (uint16_t id : {uint16_t(kwkxNavAcceptButton), uint16_t(kwkxNavCancelButton)})
        if (wkxControl* b = findControl(id)) {
            const dcRect r = b->getBounds();
            b->setBounds({r.left, int16_t(r.top + dy)}, {r.right, int16_t(r.bottom + dy)});
        }
}

void wkxNavWindow::setAcceptLabel(const std::string& label) {
    if (wkxControl* b = findControl(kwkxNavAcceptButton); b && !label.empty())
        b->setText(label.c_str());
}

void wkxNavWindow::setAcceptEnabled(bool enabled) {
    if (wkxControl* b = findControl(kwkxNavAcceptButton)) b->setEnabled(enabled ? 1 : 0);
}

std::string wkxNavWindow::name() const {
    const wkxControl* c = findControl(kwkxNavNameField);
    return c ? std::string(c->getText().cString()) : std::string();
}

void wkxNavWindow::proposeName(const std::string& name) {
    wkxControl* c = findControl(kwkxNavNameField);
    if (!c || !c->isKindOf(wkxEditorClass)) return;
    auto* editor = static_cast<wkxEditor*>(c);
    editor->setText(name.c_str());
    editor->setValue(0);
    editor->setSelectionEnd(-1);
}

void wkxNavWindow::mouseDown(const plat::EventRecord& event, int16_t part, bool doubleClick) {
    if (part == plat::kInContent && mouseDownHook_ &&
        rectContainsPoint(customArea_, globalToLocal({event.where.h, event.where.v})))
        mouseDownHook_(event);
    wkxModalDialog::mouseDown(event, part, doubleClick);
}

int16_t wkxNavWindow::menuKey(const plat::EventRecord& event) {
    if (keyDownHook_ && keyDownHook_(event)) return 1;
    return wkxModalDialog::menuKey(event);
}

void wkxNavWindow::keyDownEvent(const plat::EventRecord& event) {
    wkxKeyInfo key;
    wkxDecodeKey(&key, event);
    wkxTextList1* files = listOf(*this, kwkxNavFileList);
    const bool arrow = key.keyCode == kwkxKeyUp || key.keyCode == kwkxKeyDown;
    if (!arrow || !files || focusControl() != files || entries_.empty()) {
        wkxModalDialog::keyDownEvent(event);
        return;
    }
    const int16_t now = chosenRow();
    int16_t row = key.keyCode == kwkxKeyDown ? int16_t(now + 1) : int16_t(now - 1);
    if (now == 0) row = 1;
    row = std::clamp<int16_t>(row, 1, int16_t(entries_.size()));
    if (row == now) return;
    chooseRow(row);
    wkxControlNotice notice{kwkxNoticeListSelection, kwkxNavFileList, row};
    postControlNotice(notice);
}
