/*
 * Sorts the libraries of one content type into categories and moves the popup, the row buttons and
 * the saved settings among them. Two numberings meet here: the index into the whole list_, and the
 * popup position, which counts only libraries of the current category. A category message runs
 * ChooseCategory, which rebuilds the list and picks a position; ChoosePopupPosition turns that
 * into a list index and sends it back through ListenToMessage, where the base panel handles it.
 * list_ depends on category_, so a change of category must invalidate and rebuild the list before
 * an index is used. The backgrounds panel adds deleting, importing and showing a changed library.
 */
#include "panels/RLibraryPanels.h"

#include "documents/library/RLibrary.h"
#include "documents/library/RLibraryMgr.h"
#include "documents/prefs/RPanelPrefs.h"
#include "framework/text/RParamText.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <filesystem>

namespace Pictorion {

namespace {

// The kind of alert DeletePicture asks with, and the one answer that lets the deletion go on.
constexpr int16_t kAskDeleteKind = 4099;
constexpr int16_t kAnswerDelete = 1;
constexpr uint32_t kMsgEaselMenuCommand = 6613;
constexpr int16_t kMenuImportPicture = 122;

// The values follow the field order of RCategorySpec. The place in the message list is the
// category number, so 201 picks category 1; the list's length also sets CategoryCount() and the
// size of the settings record. A further category would move the import and delete buttons, which
// stand at 3 and 4 right behind these three.
RCategorySpec backgroundsSpec() {
    return {fourCC("BGRD"),
            fourCC("tBMP"),
            "1111970372",
            {{"colorBackgroundsNames", 0}, {"blackAndWhiteOutlines", 1}, {"countries", 2}},
            {200, 201, 202},
            9384,
            0,
            true,
            24,
            28,
            27};
}

RCategorySpec stickersSpec() {
    // Without the child's libraries and without the category-0 flag, DefaultLibraryIndex answers
    // simply the first library of the list.
    return {fourCC("STIC"),
            fourCC("tSWF"),
            "1398032707",
            {{"differentStickers", 0}, {"flagsStickers", 1}},
            {205, 206},
            9385,
            0,
            false,
            31,
            35,
            34};
}

// The key looked up first belongs to category 1, so a library named under both keys lands there.
// The flag of 1 makes the default library come from category 0 whatever category is current.
RCategorySpec toonsSpec() {
    return {fourCC("RLIB"),
            fourCC("tSWA"),
            "1414483790",
            {{"RegularToons", 1}, {"3DToons", 0}},
            {302, 303},
            18902,
            1,
            false,
            211,
            40,
            39};
}

} // namespace

// ---- the category panels -----------------------------------------------------------------

RCategoryLibPanel::RCategoryLibPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries,
                                     RCategorySpec spec, bool smallKids)
    : RLibPanel(easel, canvas, libraries, spec.senderId), spec_(std::move(spec)),
      smallKids_(smallKids), positions_(spec_.categoryMessages.size(), 0) {
    // Takes the place of the base's kLibraryButtons; it has to be set before the panel opens and
    // loads its buttons.
    SetLibraryButtons(18901);
    SetNameButtonHelp(spec_.nameHelp);
}

// Saving has to happen here: once the base destructor runs, a virtual call no longer reaches this
// class, and the category and positions would go unsaved. Without an open library the stored
// record is left as it was.
RCategoryLibPanel::~RCategoryLibPanel() {
    if (Library()) SaveSettings();
}

void RCategoryLibPanel::OpenWithContentType(uint32_t type) {
    // These two ids are shared by the library panels, so the panel opened last decides them.
    SetSharedHelpIds(spec_.captionHelp, spec_.itemHelp);
    RLibPanel::OpenWithContentType(type);
    LoadButtonsInto(spec_.categoryButtons, &categoryRow_, &categoryRowCount_);
    UpdateCategoryButtons();
    UpdateButtons();
}

// Null for a number outside the row and also before the row is loaded, when the count is still 0;
// callers test for it.
RButton* RCategoryLibPanel::CategoryButton(int16_t n) const {
    return n >= 0 && n < categoryRowCount_ && size_t(n) < categoryRow_.size() ? categoryRow_[size_t(n)].get()
                                                                                : nullptr;
}

int16_t RCategoryLibPanel::CategoryPosition(int16_t category) const {
    return category >= 0 && size_t(category) < positions_.size() ? positions_[size_t(category)] : 0;
}

// Goes over the categories only, so further buttons of the row, such as import and delete of the
// backgrounds, keep their state.
void RCategoryLibPanel::UpdateCategoryButtons() {
    for (int16_t n = 0; n < int16_t(CategoryCount()); ++n)
        if (RButton* button = CategoryButton(n))
            button->OnHotSpotEvent(n == category_ ? RButton::kEventSelect : RButton::kEventReset, 1);
}

// Does nothing while the list is filled and not invalidated. The result depends on category_,
// since the child's own libraries are left out unless category 0 is current; list indexes taken
// before a change of category may therefore be off afterwards.
void RCategoryLibPanel::BuildLibraryList() {
    if (!Libraries()) return;
    if (!rebuildList_ && !list_.empty()) return;
    list_.clear();
    std::vector<RLibDescriptor> users;
    RIterator iterator;
    char name[kLibNameBytes] = {};
    int32_t location = 0;
    while (Libraries()->GetNextLibraryFile(iterator, ContentType(), name, &location, false)) {
        RLibDescriptor d;
        d.name = name;
        // Cut at the first dot, so "Farm.v2.lib" becomes "Farm"; a name that begins with a dot
        // ends up empty and is skipped.
        if (const size_t dot = d.name.find('.'); dot != std::string::npos) d.name.resize(dot);
        if (d.name.empty()) continue;
        // The first key that knows the name wins. A library under no key stays in category 0 and
        // shows its file name.
        for (const auto& [key, category] : spec_.keys)
            if (plat::ValueRef entry = LookUpCategoryEntry(key, d.name)) {
                const plat::ValueRef localized = entry->get("localizedName");
                d.localizedName = localized ? localized->asUTF8().value_or("") : "";
                d.category = category;
                break;
            }
        // Only here does a descriptor get a placement, so for stickers and animations IsUsers() is
        // false throughout.
        if (spec_.userLibraries) {
            d.hasPlacement = true;
            d.placement = location;
            if (d.IsUsers()) {
                // The child's own pictures stand in the first category only.
                d.category = 0;
                if (category_ == 0) users.push_back(std::move(d));
                continue;
            }
        }
        list_.push_back(std::move(d));
    }
    // Sorted apart and then put in front, so the child's libraries lead the list whatever their
    // names.
    std::stable_sort(users.begin(), users.end(), LibraryDescriptorBefore);
    std::stable_sort(list_.begin(), list_.end(), LibraryDescriptorBefore);
    list_.insert(list_.begin(), users.begin(), users.end());
    // Positions are counted after sorting, in list order: categories 0, 1, 0 give positions 0, 0,
    // 1. A category out of range is set to 0 first, which keeps the counter index valid.
    std::vector<int16_t> counts(spec_.categoryMessages.size(), 0);
    for (RLibDescriptor& d : list_) {
        if (d.category < 0 || size_t(d.category) >= counts.size()) d.category = 0;
        d.positionInCategory = counts[size_t(d.category)]++;
    }
    rebuildList_ = false;
}

// An index into list_, or -1 when it is empty. Backgrounds look for the first library of the
// current category that is neither the child's nor a separator, then for any that is not the
// child's, and at last take index 0.
int16_t RCategoryLibPanel::DefaultLibraryIndex() {
    BuildLibraryList();
    const int16_t wanted = spec_.defaultCategoryZeroFirst ? 0 : category_;
    if (!spec_.userLibraries && !spec_.defaultCategoryZeroFirst) return list_.empty() ? -1 : 0;
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].category == wanted && !list_[i].IsUsers() && !list_[i].IsSeparator())
            return int16_t(i);
    for (size_t i = 0; i < list_.size(); ++i)
        if (!list_[i].IsUsers()) return int16_t(i);
    return list_.empty() ? -1 : 0;
}

// Walks list_ in the same order in which BuildLibraryList counted, so entry n is the library with
// positionInCategory n. Separators take a place too.
std::vector<std::string> RCategoryLibPanel::PopupEntries() const {
    std::vector<std::string> names;
    for (const RLibDescriptor& d : list_)
        if (d.category == category_) names.push_back(d.DisplayName());
    return names;
}

// A library of another category has no place in the popup and gives -1, just as an index out of
// range does.
int16_t RCategoryLibPanel::PopupPositionOf(int16_t index) const {
    if (index < 0 || size_t(index) >= list_.size()) return -1;
    const RLibDescriptor& d = list_[size_t(index)];
    return d.category == category_ ? d.positionInCategory : int16_t(-1);
}

int16_t RCategoryLibPanel::IndexOfPopupPosition(int16_t position) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].category == category_ && list_[i].positionInCategory == position)
            return int16_t(i);
    return -1;
}

// A position without a library changes nothing, not even the remembered position. Otherwise the
// choice goes through ListenToMessage, so it takes the same path as a library chosen by list
// index.
void RCategoryLibPanel::ChoosePopupPosition(int16_t position) {
    const int16_t index = IndexOfPopupPosition(position);
    if (index < 0) return;
    if (size_t(category_) < positions_.size()) positions_[size_t(category_)] = position;
    RMessage choose(kMsgChooseLibrary, nullptr, index);
    ListenToMessage(choose, 0);
}

void RCategoryLibPanel::ChooseCategory(int16_t category) {
    if (category < 0 || category >= int16_t(CategoryCount())) return;
    // Must be set before the rebuild, which reads it to decide whether the child's libraries are
    // listed.
    category_ = category;
    InvalidateLibraryList();
    BuildLibraryList();
    UpdateCategoryButtons();
    // The category's remembered library, else its first.
    int16_t position = CategoryPosition(category);
    // The remembered position may be past the end when libraries have gone. In an empty category
    // position 0 finds nothing either: the current index becomes -1 and no other library is
    // opened.
    if (IndexOfPopupPosition(position) < 0) position = 0;
    SetCurrentIndex(IndexOfPopupPosition(position));
    RebuildPopup();
    ChoosePopupPosition(position);
}

void RCategoryLibPanel::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    // Category messages come from the spec and differ by kind, so they are compared in a loop
    // ahead of the switch.
    for (size_t c = 0; c < spec_.categoryMessages.size(); ++c)
        if (id == spec_.categoryMessages[c]) {
            ChooseCategory(int16_t(c));
            return;
        }
    switch (id) {
    // The popup sends a position within the category, not a list index, so it is mapped first.
    case kMsgChoosePosition:
        ChoosePopupPosition(int16_t(message.value));
        return;
    case kMsgChooseLibrary: {
        const int16_t index = int16_t(message.value);
        if (index >= 0 && size_t(index) < list_.size() && list_[size_t(index)].category != category_) {
            // A library of another category: that category becomes current.
            category_ = list_[size_t(index)].category;
            // The name is kept because the rebuild can shift indexes. With two libraries of the
            // child's, index 3 seen from category 1 becomes 5 once category 0 is current. The new
            // index replaces the message's value before the base reads it.
            const std::string name = list_[size_t(index)].name;
            InvalidateLibraryList();
            BuildLibraryList();
            const int16_t again = IndexOfName(name);
            message.value = again;
        }
        RLibPanel::ListenToMessage(message, value);
        // Taken from the current index after the base has acted, not from the message, so the
        // remembered position follows the library that is really current.
        const int16_t position = PopupPositionOf(CurrentIndex());
        if (position >= 0 && size_t(category_) < positions_.size())
            positions_[size_t(category_)] = position;
        UpdateCategoryButtons();
        RebuildPopup();
        UpdateLibraryButtons(CurrentIndex());
        return;
    }
    case kMsgOpenLibrary:
        // The category and the remembered positions start over before the base handles the
        // opening.
        category_ = 0;
        std::fill(positions_.begin(), positions_.end(), int16_t(0));
        RLibPanel::ListenToMessage(message, value);
        return;
    case kMsgLibraryCreated:
        InvalidateLibraryList();
        break;
    default:
        break;
    }
    RLibPanel::ListenToMessage(message, value);
}

int16_t RCategoryLibPanel::RestoreSettings() {
    RLibPanel::RestoreSettings();
    // The record holds the category, then one position per category: 1, 0, 3, 2 means category 1
    // with positions 0, 3 and 2. A negative first value marks the record as unset and everything
    // becomes 0; a category that is too large becomes 0 but the positions are kept.
    RPanelPrefsOfCount prefs(spec_.section, int32_t(1 + positions_.size()));
    const int16_t* values = prefs.GetValues();
    const bool unset = !values || values[0] < 0;
    category_ = unset || values[0] >= int16_t(CategoryCount()) ? 0 : values[0];
    for (size_t c = 0; c < positions_.size(); ++c)
        positions_[c] = unset || values[c + 1] < 0 ? 0 : values[c + 1];
    // The restored library decides the category.
    if (CurrentIndex() >= 0 && size_t(CurrentIndex()) < list_.size())
        category_ = list_[size_t(CurrentIndex())].category;
    return 0;
}

int16_t RCategoryLibPanel::SaveSettings() {
    // The base's answer is returned even when the category record can't be had.
    const int16_t answer = RLibPanel::SaveSettings();
    RPanelPrefsOfCount prefs(spec_.section, int32_t(1 + positions_.size()));
    int16_t* values = prefs.GetValues();
    if (!values) return answer;
    values[0] = category_;
    for (size_t c = 0; c < positions_.size(); ++c)
        values[c + 1] = positions_[c];
    prefs.Save();
    return answer;
}

// ---- backgrounds ---------------------------------------------------------------------------

RBackgroundPanel::RBackgroundPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries,
                                   bool smallKids)
    : RCategoryLibPanel(easel, canvas, libraries, backgroundsSpec(), smallKids) {}

void RBackgroundPanel::OpenWithContentType(uint32_t type) {
    RCategoryLibPanel::OpenWithContentType(type);
    // kBoardImage is this class's own constant here, hiding the base's of the same name. If the
    // picture doesn't load, the board is left as it was.
    if (LoadOwnPicture(kBoardImage)) ShowBoard(kBoardImage);
    if (RButton* import = CategoryButton(kImportButton); import && import->HotSpot())
        import->HotSpot()->SetHelpIds(kImportHelp, kImportHelp);
}

void RBackgroundPanel::UpdateButtons() {
    // Deleting needs a chosen item in an open library of the child's own, and is closed to small
    // kids.
    const bool can = !SmallKids() && Library() && LibraryIsUsers() && Scroller() &&
                     !Entries().empty() && Scroller()->GetSelectedIndex() >= 0;
    if (RButton* button = CategoryButton(kDeleteButton)) {
        button->OnHotSpotEvent(can ? RButton::kEventReset : RButton::kEventSpend, 1);
        button->SetHotSpotActive(can);
    }
    if (RButton* button = CategoryButton(kImportButton)) {
        button->OnHotSpotEvent(SmallKids() ? RButton::kEventSpend : RButton::kEventReset, 1);
        button->SetHotSpotActive(!SmallKids());
    }
}

void RBackgroundPanel::DeletePicture() {
    if (!Library() || !LibraryIsUsers() || CurrentItem() < 0 || SmallKids()) return;
    if (Ask("ContentStrings", "DeletePicture", kAskDeleteKind) != kAnswerDelete) return;
    // The library is changed by its full path: no change of the current
    // folder, which other threads share.
    const int32_t code = Library()->RemoveItem(CurrentItem());
    plat::logf(plat::LogLevel::Info, "library panel: picture %d deleted (%d)", int(CurrentItem()),
               int(code));
    if (code == 10300 || code == 10407) {
        RParamText param("library-file",
                         std::filesystem::path(LibraryPath()).filename().string().c_str());
        TellChild("FileStrings", "CantSaveLibraryChanges_Locked");
    }
    // Done whatever the code was, so the strip shows what the file now holds; CurrentItem() is
    // read afresh afterwards.
    ReloadLibrary();
    UpdateCategoryButtons();
    RebuildPopup();
    if (CurrentItem() >= 0) ShowItemCaption(CurrentItem());
    UpdateButtons();
}

void RBackgroundPanel::SelectLibraryByName(const std::string& name) {
    if (name.empty()) return;
    // The category of the first library whose name begins so.
    InvalidateLibraryList();
    int16_t category = 0;
    RIterator iterator;
    char file[kLibNameBytes] = {};
    int32_t location = 0;
    bool found = false;
    while (!found && Libraries() &&
           Libraries()->GetNextLibraryFile(iterator, ContentType(), file, &location, false)) {
        std::string stemmed = file;
        if (const size_t dot = stemmed.find('.'); dot != std::string::npos) stemmed.resize(dot);
        if (stemmed.empty() || stemmed.rfind(name, 0) != 0) continue;
        found = true;
        for (const auto& [key, number] : Spec().keys)
            if (location != kLibUser && LookUpCategoryEntry(key, stemmed)) {
                category = number;
                break;
            }
    }
    // Switching the category first rebuilds the list, so that PopupEntries() below gives the
    // entries of the right category.
    RMessage choose(Spec().categoryMessages[size_t(category)], nullptr, 0);
    RCategoryLibPanel::ListenToMessage(choose, 0);
    // The popup's entry whose name is a prefix of the name, as its list
    // index (8764 maps the position).
    const std::vector<std::string> entries = PopupEntries();
    int16_t position = -1;
    for (size_t p = 0; p < entries.size() && position < 0; ++p)
        if (!entries[p].empty() && name.rfind(entries[p], 0) == 0) position = int16_t(p);
    if (position >= 0) {
        ChoosePopupPosition(position);
    } else {
        RMessage fallback(kMsgChooseLibrary, nullptr, DefaultLibraryIndex());
        RCategoryLibPanel::ListenToMessage(fallback, 0);
    }
    // With a match the last item is chosen: of 12 items, index 11. Without one, -1 is passed.
    if (Scroller() && !Entries().empty())
        Scroller()->SelectItem(position >= 0 ? int16_t(Scroller()->GetItemCount() - 1) : int16_t(-1),
                               true);
}

void RBackgroundPanel::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId) {
    case kMsgDeletePicture:
        DeletePicture();
        return;
    case kMsgImportPicture: {
        RMessage import(kMsgEaselMenuCommand, nullptr, kMenuImportPicture);
        // The easel is known here by its view interface only; if it is no listener, the import
        // command goes nowhere.
        if (CListener* easel = dynamic_cast<CListener*>(Easel())) easel->ListenToMessage(import, 0);
        UpdateButtons();
        return;
    }
    case kMsgLibraryChanged:
        // The child's own library took a picture (a picture brought in
        // and kept): it shows, with the new picture chosen.
        if (message.data && std::string(static_cast<const char*>(message.data)) != LibraryPath()) {
            const std::string changed =
                std::filesystem::path(static_cast<const char*>(message.data)).stem().string();
            SelectLibraryByName(changed);
            return;
        }
        break;
    default:
        break;
    }
    RCategoryLibPanel::ListenToMessage(message, value);
    // Masking the double-click bit lets single and double picks both count. It runs after the base
    // has handled the pick, so the delete button follows the new selection.
    if ((message.messageId & ~RScroller::kDoubleClickBit) == RScroller::kItemPicked) UpdateButtons();
}

// ---- stickers and animations -------------------------------------------------------------

RStickersPanel::RStickersPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries)
    : RCategoryLibPanel(easel, canvas, libraries, stickersSpec(), false) {}

RToonsPanel::RToonsPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries)
    : RCategoryLibPanel(easel, canvas, libraries, toonsSpec(), false) {}

} // namespace Pictorion
