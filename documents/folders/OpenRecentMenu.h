#pragma once
// The Open Recent submenu (menu 138): the documents the current user opened
// or saved last, most recent first, at most ten, above the menu's one item
// that clears the list. Each user has two lists in her dictionary, "Recent
// Pages" and "Recent Slide Shows" (arrays of paths); the one shown follows
// the current screen. Two entries are the same document when they name the
// same file (device and inode). Main thread only.

#include "documents/folders/RecentDocuments.h"

#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Menus.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class fileSpec;

namespace Pictorion {

class OpenRecentMenu : public RRecentDocuments {
  public:
    static constexpr int16_t kMenuID = 138;
    static constexpr uint32_t kClearCommand = 0x436C5273; // 'ClRs'
    static constexpr uint32_t kItemCommandHigh = 0x684D0000; // 'hM' and the position
    static constexpr size_t kMaxCount = 10;
    static constexpr const char* kPagesKey = "Recent Pages";
    static constexpr const char* kSlideShowsKey = "Recent Slide Shows";

    // What the menu asks of the program around it.
    struct Hooks {
        // The Idea Machine folder (its entries keep their short names); empty
        // for none.
        std::function<std::string()> ideaMachineFolder = [] { return std::string(); };
        // Opens an existing document (the program's own open-documents event).
        std::function<void(const std::string& path)> open = [](const std::string&) {};
        // The missing document's alert ('AbsF' with "file"); its answer.
        std::function<int16_t(const std::string& name)> reportMissing;
        // The user chose to look for the missing document (answer 2).
        std::function<void()> find = [] {};
        // After a command: the menu bar shown as the mode record asks.
        std::function<void()> restoreMenuBar = [] {};
    };

    // The one menu over menu 138, made on first use; DeleteInstance at exit.
    static OpenRecentMenu* Instance();
    static void DeleteInstance();
    static void SetHooks(Hooks hooks);

    // Over `menu` (whose item 1 becomes the clear command), or without one
    // over menu 138 wherever the menu bar has it at the time; the command
    // handler is installed on the application target. The list starts empty.
    explicit OpenRecentMenu(plat::MenuRef menu);
    // With a user, the list written into her dictionary under the current
    // kind's key; the handler removed.
    ~OpenRecentMenu() override;
    OpenRecentMenu(const OpenRecentMenu&) = delete;
    OpenRecentMenu& operator=(const OpenRecentMenu&) = delete;

    // The user's list of the kind (0 pictures, else slide shows), read from
    // her dictionary keeping the files that exist. Nothing for no name.
    void SwitchUser(const std::string& user, int16_t kind);
    // When the user or the kind changes, the current list is written into
    // the stored user's own dictionary.
    void SaveForSwitch(const std::string& user, int16_t kind);
    // An existing file to the top (moved there when listed already), the
    // eleventh dropped.
    void AddItem(const fileSpec& file);
    void RemoveItem(const fileSpec& file);
    // 1-based; nothing for 0 or less.
    void RemoveAt(int position, bool rebuild);
    std::vector<std::string> CopyPaths() const;
    // Takes both lists out of the user's dictionary, the dictionary itself
    // when nothing else is left in it.
    void RemoveUser(const char* userName) override;
    void RemoveDocument(const fileSpec& file) override { RemoveItem(file); }
    void AddDocument(const fileSpec& file) override { AddItem(file); }

    // The menu's items from the list.
    void Rebuild();
    // Opens the entry at a 1-based position: an existing file through the
    // open hook; a missing one is dropped and reported.
    void OpenItem(int position);
    // The command events: 'ClRs' and the entries' commands, and the clear
    // item's state. Always handled.
    plat::OSStatus HandleCommand(uint32_t kind, uint32_t commandID);

    const std::optional<std::string>& UserKey() const { return userKey_; }
    int16_t Kind() const { return kind_; }
    plat::MenuRef Menu() const;

  private:
    static const char* keyFor(int16_t kind) { return kind == 0 ? kPagesKey : kSlideShowsKey; }
    void writeList(const std::string& userKey, int16_t kind) const;
    int find(const std::string& path) const; // 0-based, -1 when absent

    plat::MenuRef menu_; // none: the menu bar's
    plat::EventHandlerRef handler_;
    std::optional<std::string> userKey_;
    int16_t kind_ = 0;
    std::optional<std::vector<std::string>> list_;
};

} // namespace Pictorion
