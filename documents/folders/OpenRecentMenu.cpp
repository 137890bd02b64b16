/*
 * Keeps the recent documents of one user and one kind in list_ and mirrors them in a menu whose
 * last item is the clear command. SwitchUser fills the list from the user's dictionary, changes go
 * through AddItem, RemoveItem and RemoveAt, and Rebuild then lays the menu out again from the
 * list. Command events come back through HandleCommand, which clears the list or passes a 1-based
 * position to OpenItem. An unset list_ means that no user has been taken on, which is different
 * from an empty list, and most operations then do nothing. SaveForSwitch has to run before
 * SwitchUser, which replaces the user, kind and list without writing them.
 */
#include "documents/folders/OpenRecentMenu.h"

#include "documents/files/ReportFileError.h"
#include "documents/prefs/RUserFile.h"
#include "documents/users/UserNames.h"
#include "framework/files/filePath.h"
#include "framework/global/globals.h"
#include "framework/text/RParamText.h"

#include "platform/core/Log.h"
#include "platform/toolbox/EventManager.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;

std::unique_ptr<OpenRecentMenu>& instance() {
    static std::unique_ptr<OpenRecentMenu> menu;
    return menu;
}

OpenRecentMenu::Hooks& hooks() {
    static OpenRecentMenu::Hooks h;
    return h;
}

// Follows symbolic links, so a link whose target is gone counts as missing.
bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Two paths name the same file when device and inode agree; paths that
// cannot be read compare as text.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return a == b;
}

// A path ending in a slash has an empty filename, so "/a/b/" comes back whole instead of as an
// empty title.
std::string lastComponent(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return name.empty() ? path : name;
}

// True only for a file directly in the folder, not deeper down. When either side can't be
// examined, equivalent sets ec and the answer is false.
bool inFolder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    return fs::equivalent(parent, folder, ec) && !ec;
}

std::string localized(const char* key) {
    tString text;
    GetLocalizedString(text, "OpenRecent", key);
    return text.cfString() ? text.cfString()->utf8() : key;
}

} // namespace

// The menu is made with a null reference, so Menu() looks it up in the menu bar at each use and
// keeps working when the bar is replaced.
OpenRecentMenu* OpenRecentMenu::Instance() {
    if (!instance()) {
        instance() = std::make_unique<OpenRecentMenu>(nullptr);
        SetRecentDocuments(instance().get());
    }
    return instance().get();
}

void OpenRecentMenu::DeleteInstance() {
    if (!instance()) return;
    // The shared pointer is cleared before the object dies, since Paths::DeleteUserFolder calls
    // through it. Another object registered in the meantime is left in place.
    if (GetRecentDocuments() == instance().get()) SetRecentDocuments(nullptr);
    instance().reset();
}

void OpenRecentMenu::SetHooks(Hooks h) {
    hooks() = std::move(h);
}

plat::MenuRef OpenRecentMenu::Menu() const {
    return menu_ ? menu_ : plat::menuBar().menuWithID(kMenuID);
}

OpenRecentMenu::OpenRecentMenu(plat::MenuRef menu) : menu_(menu) {
    // Items count from 1, so item(count()) is the last one. Everything here relies on the clear
    // command staying last.
    if (plat::MenuRef m = Menu(); m && m->count() > 0) m->item(m->count())->commandID = kClearCommand;
    // The handler captures this, so it must be removed before the object is gone; the destructor
    // does that.
    handler_ = plat::events().applicationTarget().install(
        {{plat::kClassCommand, plat::kCommandKindProcess},
         {plat::kClassCommand, plat::kCommandKindUpdateStatus}},
        [this](plat::EventHandlerCall&, plat::CarbonEvent& event) {
            plat::HICommand command;
            if (event.get(plat::kParamDirectObject, &command) != plat::kNoErr)
                return plat::kEventNotHandled;
            // An entry's command has the fixed high half and its position in the low half: the
            // third entry is 0x684D0003. Other commands are passed on as not handled.
            const bool ours = command.commandID == kClearCommand ||
                              (command.commandID & 0xFFFF0000u) == kItemCommandHigh;
            if (!ours) return plat::kEventNotHandled;
            return HandleCommand(event.kind(), command.commandID);
        });
    if (handler_) Rebuild();
}

OpenRecentMenu::~OpenRecentMenu() {
    // Into the stored user's own dictionary, whoever is current now.
    if (userKey_ && list_) {
        writeList(*userKey_, kind_);
        RUserFile::Synchronize();
    }
    if (handler_) plat::EventTarget::remove(handler_);
}

// An unset list is written as an empty array. The key and kind are parameters, but the paths are
// always those of the current list.
void OpenRecentMenu::writeList(const std::string& userKey, int16_t kind) const {
    plat::Array paths;
    for (const std::string& p : list_ ? *list_ : std::vector<std::string>())
        paths.push_back(plat::Value::string(p));
    RUserFile::SetDictionaryValue(userKey, plat::Value::array(std::move(paths)), keyFor(kind));
}

void OpenRecentMenu::SwitchUser(const std::string& user, int16_t kind) {
    if (user.empty()) return;
    userKey_ = MakeUserKey(user);
    kind_ = kind;
    // From here the list exists even when nothing is stored, so AddItem works for a new user.
    list_.emplace();
    const plat::ValueRef stored = RUserFile::CopyDictionaryValue(*userKey_, keyFor(kind));
    if (const plat::Array* paths = stored ? stored->asArray() : nullptr)
        for (const plat::ValueRef& v : *paths) {
            const std::optional<std::string> path = v ? v->asUTF8() : std::nullopt;
            // Missing files don't use up places: of twelve stored paths with three missing, nine
            // are kept.
            if (path && exists(*path) && list_->size() < kMaxCount) list_->push_back(*path);
        }
    Rebuild();
}

void OpenRecentMenu::SaveForSwitch(const std::string& user, int16_t kind) {
    if (user.empty() || !userKey_) return;
    // For the same user and kind the list in memory stays the valid one, so nothing is written.
    if (MakeUserKey(user) == *userKey_ && kind == kind_) return;
    writeList(*userKey_, kind_);
}

int OpenRecentMenu::find(const std::string& path) const {
    if (!list_) return -1;
    for (size_t i = 0; i < list_->size(); ++i)
        if (sameFile((*list_)[i], path)) return int(i);
    return -1;
}

void OpenRecentMenu::AddItem(const fileSpec& file) {
    if (!list_ || !file.isValid() || !exists(file.path())) return;
    const std::string path = file.path();
    // The old entry goes first, so a file reached by another spelling of its path is listed once,
    // under the newest spelling. The list grows by one at most, and a single pop_back is enough to
    // restore the limit.
    if (const int at = find(path); at >= 0) list_->erase(list_->begin() + at);
    list_->insert(list_->begin(), path);
    if (list_->size() > kMaxCount) list_->pop_back();
    Rebuild();
}

void OpenRecentMenu::RemoveItem(const fileSpec& file) {
    if (!userKey_ || !list_ || !file.isValid()) return;
    const int at = find(file.path());
    if (at < 0) return;
    list_->erase(list_->begin() + at);
    Rebuild();
}

// With rebuild false the menu keeps its old items, and their positions no longer match the list
// until Rebuild runs.
void OpenRecentMenu::RemoveAt(int position, bool rebuild) {
    if (!list_ || position <= 0 || size_t(position) > list_->size()) return;
    list_->erase(list_->begin() + (position - 1));
    if (rebuild) Rebuild();
}

std::vector<std::string> OpenRecentMenu::CopyPaths() const {
    return list_ ? *list_ : std::vector<std::string>();
}

void OpenRecentMenu::RemoveUser(const char* userName) {
    if (!userName || !*userName) return;
    const std::string key = MakeUserKey(userName);
    const plat::ValueRef stored = RUserFile::CopyAppValue(key);
    if (stored && stored->asDictionary()) {
        // The changes are made on a deep copy, so the value handed out by RUserFile is not
        // altered.
        plat::ValueRef dictionary = stored->deepCopy();
        dictionary->set(kPagesKey, nullptr);
        dictionary->set(kSlideShowsKey, nullptr);
        RUserFile::SetAppValue(dictionary->count() ? dictionary : nullptr, key);
        RUserFile::Synchronize();
    }
    // Forgetting the key and list keeps the destructor from writing the removed user's list back.
    if (userKey_ && *userKey_ == key) {
        userKey_.reset();
        list_.reset();
    }
}

void OpenRecentMenu::Rebuild() {
    plat::MenuRef menu = Menu();
    if (!list_ || !menu) return;
    // Deleting from the front leaves just the last item, the clear command.
    while (menu->count() > 1)
        menu->deleteItem(1);
    const size_t n = list_->size();
    if (n == 0) {
        plat::logf(plat::LogLevel::Debug, "open recent: empty");
        return;
    }
    plat::MenuItem separator;
    separator.text = "-";
    separator.enabled = false;
    menu->insertItem(separator, 0);
    std::vector<std::string> titles;
    for (const std::string& p : *list_)
        titles.push_back(lastComponent(p));
    // Equal names show their full paths, but for the Idea Machine's pictures.
    const std::string ideas = hooks().ideaMachineFolder();
    // Names are compared in titles while the full paths go into shown, so a third equal name is
    // still recognised after the first two were replaced.
    std::vector<std::string> shown = titles;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (titles[j] != titles[i]) continue;
            if (!inFolder((*list_)[j], ideas)) shown[j] = (*list_)[j];
            if (!inFolder((*list_)[i], ideas)) shown[i] = (*list_)[i];
        }
    std::string listed;
    for (const std::string& title : shown)
        listed.append(" \"").append(title).append("\"");
    plat::logf(plat::LogLevel::Debug, "open recent:%s", listed.c_str());
    // Each item is inserted at the front, so going backwards puts entry 1 on top. Three entries
    // give five items: the entries, the separator and the clear command.
    for (size_t i = n; i-- > 0;) {
        plat::MenuItem item;
        item.text = shown[i];
        item.commandID = kItemCommandHigh | uint32_t(i + 1);
        menu->insertItem(item, 0);
    }
}

void OpenRecentMenu::OpenItem(int position) {
    if (!list_ || position < 1 || size_t(position) > list_->size()) return;
    // A copy, because RemoveAt erases the entry and the name is still needed for the report.
    const std::string path = (*list_)[size_t(position) - 1];
    if (exists(path)) {
        hooks().open(path);
        return;
    }
    RemoveAt(position, true);
    const std::string name = lastComponent(path);
    int16_t answer = 0;
    // reportMissing is the one hook without a default, so it is tested before the call; the others
    // start as functions that do nothing.
    if (hooks().reportMissing) {
        answer = hooks().reportMissing(name);
    } else {
        RParamText file("file", name.c_str());
        answer = ReportFileError(kFileErrorRecentMissing, 0);
    }
    if (answer == 2) hooks().find();
}

plat::OSStatus OpenRecentMenu::HandleCommand(uint32_t kind, uint32_t commandID) {
    if (kind == plat::kCommandKindUpdateStatus) {
        plat::MenuRef menu = Menu();
        if (commandID == kClearCommand && menu) {
            // The bar may have been made again since the last change.
            if (list_ && menu->count() != (list_->empty() ? 1 : list_->size() + 2)) Rebuild();
            const bool any = list_ && !list_->empty();
            if (plat::MenuItem* clear = menu->item(menu->count())) {
                clear->text = localized(any ? "ClearMenu" : "EmptyMenu");
                clear->enabled = any;
            }
        }
        return plat::kNoErr;
    }
    // Without a user the command still counts as handled, but no hook is called.
    if (!userKey_ || !list_) return plat::kNoErr;
    if (commandID == kClearCommand) {
        list_->clear();
        Rebuild();
    } else {
        OpenItem(int(commandID & 0xFFFF));
    }
    hooks().restoreMenuBar();
    return plat::kNoErr;
}

} // namespace Pictorion
