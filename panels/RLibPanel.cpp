/*
 * Shows the items of one media library at a time as a strip of thumbnails and puts a chosen one on
 * the canvas, by double click or by dragging it out of the strip. A library is opened in stages:
 * SwitchLibrary finds its file, OpenLibraryFile and LoadLibrary read its items into entries_, and
 * FillStrip derives cells_ and the scroller from them. Since cells_ points into the thumbnails
 * that entries_ owns, the three are built and torn down together. Strip picks, panel buttons and
 * library changes arrive through ListenToMessage, while drags come through the mouse methods; both
 * ways end in PlaceItem. Libraries are kept by index into list_, but a rebuild can reorder that
 * list, so whatever must outlive one is looked up again by name.
 */
#include "panels/RLibPanel.h"

#include "documents/pages/RMoviePageObject.h"

#include "audio/RSound.h"
#include "documents/files/FileMediaServices.h"
#include "documents/library/RLibrary.h"
#include "documents/library/RLibraryMgr.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/prefs/RUserFile.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/files/filePath.h"
#include "framework/graphics/ports.h"
#include "framework/global/NeighbourServices.h"
#include "framework/graphics/dcText.h"
#include "framework/global/globals.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "framework/text/RParamText.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/modules/RScreenParts.h"
#include "interface/popups/RTextPopup.h"
#include "interface/scrollers/RBitmapScroller.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "panels/RToolPanel.h"
#include "platform/core/Log.h"
#include "platform/toolbox/EventManager.h"
#include "platform/core/Collate.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"
#include "vdriver/t3da.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Pictorion {

namespace {

// A thumbnail as a plain 32-bit bitmap record of the cell's size: image
// records ("png" ones come back as image records from a port-less decode)
// are drawn into a port of their own first. Null when it cannot be drawn.
memObject* decodeThumbnail(memObject* thumbnail, int16_t side) {
    // The caller owns the returned handle and frees it with memFreeHandle, as ReleaseEntries does
    // for the strip's entries. The port is only a workplace and is disposed of on the way out,
    // also when no record could be allocated.
    const uint16_t port = dcNewMemoryPort(side, side, 32, nullptr, 0);
    if (!port) return nullptr;
    dcLockPort(port);
    const int32_t previous = dcSetPort(port);
    // The cell is filled with white first, so whatever the decoded image leaves untouched comes
    // out white. The former port is set again before the decode, which gets its target port as an
    // argument.
    dcFillRect({0, 0, side, side}, dcColorFromRGB(255, 255, 255), 0);
    if (previous > 0) dcSetPort(uint16_t(previous));
    const dcRect cell{0, 0, side, side};
    DecodeImageRecordToPort(memDerefHandle(thumbnail), uint32_t(memGetHandleSize(thumbnail)), port,
                            cell, dcRect{});
    memObject* record = nullptr;
    const uint32_t rowBytes = uint32_t(side) * 4;
    if (const plat::Surface* s = dcPortAt(port) ? dcPortAt(port)->pixMap() : nullptr)
        if ((record = memAllocHandle(uint32_t(bmHeaderSize + rowBytes * uint32_t(side))))) {
            auto* p = static_cast<uint8_t*>(memDerefHandle(record));
            bmWriteHeader(p, {uint16_t(side), uint16_t(side), uint16_t(rowBytes), bmDepth32});
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    // The alpha byte is forced to full, then the pixel is stored highest byte
                    // first whatever the machine's byte order: 0x00123456 becomes FF 12 34 56.
                    const uint32_t c = s->pixel(x, y) | 0xFF000000u;
                    uint8_t* at = p + bmHeaderSize + size_t(y) * rowBytes + size_t(x) * 4;
                    at[0] = uint8_t(c >> 24), at[1] = uint8_t(c >> 16), at[2] = uint8_t(c >> 8),
                    at[3] = uint8_t(c);
                }
        }
    dcUnlockPort(port);
    dcDisposePort(port);
    return record;
}

constexpr int16_t kAlertKindOK = 4;
constexpr uint32_t kDragSpriteFlags = 0xC02000;
// A board at the back, under the buttons and the strip.
constexpr uint32_t kBoardFlags = 0x808030;
constexpr int16_t kCellSide = RStandInToolPanel::kCellSide;
// The name area, the previous and next buttons, the caption area.
constexpr int16_t kNameButton = 0, kPreviousButton = 1, kNextButton = 2;
// The caption lies on the library row under the name: its plate, and the
// text's area as its second part.
// Its hint shows while the pointer rests on it.
constexpr uint32_t kCaptionFlags = 0xC08000 | kvoAutoHelp | kvoExtendedHelp;
// A press becomes a drag once the pointer has gone this far.
constexpr int kDragSlop = 4;

tString textOf(const std::string& text) {
    return tString(text.data(), text.size());
}

// A missing value and one without text both come back as an empty string, so callers test for
// emptiness only.
std::string utf8Of(const plat::ValueRef& value) {
    if (!value) return {};
    return value->asUTF8().value_or(std::string());
}

// Cuts at the first dot, not the last: "Farm.old.lib" gives "Farm". A name that begins with a dot
// gives an empty stem, which BuildLibraryList skips.
std::string stem(const std::string& fileName) {
    const size_t dot = fileName.find('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string pathOf(const fileSpec& file) {
    const char* path = file.path();
    return path ? path : "";
}

std::string baseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The panel that shows (one at a time), whose texts the name and caption
// buttons draw.
RLibPanel* gShown = nullptr;
constexpr uint8_t kTextInk[4] = {43, 34, 80, 255};
constexpr uint8_t kCaptionInk[4] = {0x80, 0xBA, 0xF8, 0xFF};
constexpr int16_t kCaptionThemeFont = 4;
constexpr int16_t kTextInset = 4;

// The sprite's own images go down first and the text over them, so an empty text still leaves the
// plate drawn. The inset narrows the text's area on both sides: a rect from 10 to 110 leaves 14 to
// 106.
void drawText(vObject* sprite, const std::string& text, const dcRect& rect,
              const uint8_t (&ink)[4] = kTextInk) {
    voDrawImages(sprite);
    if (text.empty()) return;
    dcTextRequest request;
    request.text = plat::makeString(text);
    request.rect = {int16_t(rect.left + kTextInset), rect.top, int16_t(rect.right - kTextInset),
                    rect.bottom};
    for (int i = 0; i < 4; ++i)
        request.color[i] = ink[i];
    request.align = dcAlignCenter | dcAlignMiddle;
    request.themeFont = kCaptionThemeFont;
    request.truncate = 1;
    dcDrawString(request);
}

} // namespace

// The drawing callback gets only the sprite, so it reaches the panel's text through gShown.
// Without a panel the sprite draws just its images.
void RLibPanel::drawNameSprite(vObject* sprite) {
    if (!gShown) return voDrawImages(sprite);
    RButton* button = gShown->Button(kNameButton);
    drawText(sprite, gShown->shownName_, button ? button->Rect() : dcRect{});
}

void RLibPanel::drawCaptionSprite(vObject* sprite) {
    if (!gShown) return voDrawImages(sprite);
    drawText(sprite, gShown->caption_, CaptionTextRect(), kCaptionInk);
}

// The text's area is the second part of the caption image. An image with fewer than two parts
// gives an empty rect.
dcRect RLibPanel::CaptionTextRect() {
    dcRect parts[2]{};
    return vdGetImageRects(kCaptionImage, parts, 2) >= 2 ? parts[1] : dcRect{};
}

// May be called again at any time: an existing caption is kept. When no live sprite came of it the
// id goes back to 0, so that a later call tries once more.
void RLibPanel::CreateCaption() {
    if (captionObject_) return;
    captionObject_ = voCreateWithCallback(kCaptionFlags, kCaptionImage, nullptr, nullptr, nullptr,
                                          drawCaptionSprite);
    if (!LiveSprite(captionObject_)) captionObject_ = 0;
    ApplyHelpIds();
}

namespace {
// The caption's and the strip items' hints, shared by the library panels.
int16_t gCaptionHelp = RAutoHelpItem::kNoHelp;
int16_t gItemHelp = RAutoHelpItem::kNoHelp;

// Tests for room by really allocating a block of that size and freeing it at once; nothing is
// reserved for the item that follows.
bool roomForBlock(uint32_t bytes) {
    void* block = memAllocPtr(bytes);
    if (!block) return false;
    memFreePtr(block);
    return true;
}
// The check can be replaced through SetRoomCheck; passing null there brings this one back, so the
// pointer can be called without a test.
RLibPanel::RoomCheck gRoomCheck = roomForBlock;
} // namespace

// Only stores the ids. They reach the sprites when ApplyHelpIds runs, as it does after a caption
// is created and after a strip is filled.
void RLibPanel::SetSharedHelpIds(int16_t caption, int16_t item) {
    gCaptionHelp = caption;
    gItemHelp = item;
}

int16_t RLibPanel::CaptionHelpId() {
    return gCaptionHelp;
}

int16_t RLibPanel::ItemHelpId() {
    return gItemHelp;
}

void RLibPanel::ApplyHelpIds() {
    if (vObject* caption = LiveSprite(captionObject_)) {
        voSetAutoHelpId(caption, gCaptionHelp);
        voSetExtendedHelpId(caption, gCaptionHelp);
    }
    // A sleeping strip's cells stay asleep.
    if (scroller_) scroller_->SetCellHelp(gItemHelp, gItemHelp, 0, scroller_->IsEnabled());
}

void RLibPanel::SetRoomCheck(RoomCheck check) {
    gRoomCheck = check ? check : roomForBlock;
}

// Returns true without a question while the room check passes. Otherwise the child decides, and
// only the answer kAnswerAddItem lets the item through.
bool RLibPanel::RoomForItemOrAsked() {
    if (gRoomCheck(kRoomForItem)) return true;
    plat::logf(plat::LogLevel::Info, "library panel: little memory left, asking");
    const int16_t answer = VDriverRunAlert(tString(kAskRoomText, 0), kAskRoomKind, 0, nullptr, 1, 1);
    // The button went up while the question showed: no drag follows.
    pressedEntry_ = -1;
    return answer == kAnswerAddItem;
}

// The id is kept even when the button does not exist yet; Open calls this again with the kept id
// once the buttons are loaded.
void RLibPanel::SetNameButtonHelp(int16_t id) {
    nameHelp_ = id;
    if (RButton* name = Button(kNameButton); name && name->HotSpot()) name->HotSpot()->SetHelpIds(id, id);
}

// An animation is loaded and listed once, however often it is asked for, because the destructor
// unloads one time per list entry. A failed load is not listed, so it can be tried again.
bool RLibPanel::LoadOwnPicture(int16_t animation) {
    if (std::find(ownPictures_.begin(), ownPictures_.end(), animation) != ownPictures_.end()) return true;
    if (vdAnimLoad(animation, 1, 0, false, -1) < 0) return false;
    ownPictures_.push_back(animation);
    return true;
}

bool RLibDescriptor::IsSeparator() const {
    return DisplayName() == "-";
}

// Separators sort behind all named entries, and two separators count as equal, which keeps the
// order strict as the sort requires. For example "-", "Zoo", "ant" becomes "ant", "Zoo", "-".
bool LibraryDescriptorBefore(const RLibDescriptor& a, const RLibDescriptor& b) {
    const bool aDash = a.IsSeparator(), bDash = b.IsSeparator();
    if (aDash != bDash) return bDash;
    return plat::compareLocalizedCaseless(a.DisplayName(), b.DisplayName()) < 0;
}

// An unknown type gives null, which CategoryDictionary turns into an empty dictionary.
const char* LibraryCategoryListName(uint32_t type) {
    switch (type) {
    case fourCC("tBMP"):
        return "BGCategories";
    case fourCC("tSWF"):
        return "StickersCategories";
    case fourCC("tSWA"):
        return "ToonsCategories";
    case fourCC("tWAV"):
        return "AudioCategories";
    case fourCC("tMOV"):
        return "MoviesCategories";
    default:
        return nullptr;
    }
}

RLibPanel::RLibPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries,
                     uint32_t senderId, RToolPanelKind kind)
    : RPanel(easel, senderId), canvas_(canvas), libraries_(libraries), kind_(kind) {
    SetName(kContentFile);
    // The latest panel constructed becomes the one whose texts are drawn.
    gShown = this;
}

RLibPanel::~RLibPanel() {
    // Another panel may have been constructed before this one goes, and its claim on gShown must
    // then stay.
    if (gShown == this) gShown = nullptr;
    cancelDrag();
    StopPreview();
    // The state is saved before CloseLibrary, since SaveSettings stores no library state once
    // library_ is gone. page_ counts from 1 and the remembered pages from 0, hence the
    // subtraction. Called from the destructor, SaveSettings is this class's version even when the
    // object was a derived panel.
    if (library_) {
        SetRememberedPage(current_, int16_t(page_ - 1));
        SaveSettings();
    }
    popup_.reset();
    CloseLibrary();
    DeleteSprite(&card_);
    DeleteSprite(&pageNumber_);
    DeleteSprite(&captionObject_);
    plat::EventTarget::remove(appHandler_);
    for (int16_t animation : ownPictures_)
        vdAnimUnload(animation);
    // Unloaded only when Open's load succeeded, so loads and unloads stay in balance.
    if (opened_) vdAnimUnload(kAnimation);
}

// ---- opening --------------------------------------------------------------------------

int16_t RLibPanel::Open() {
    RPanel::Open();
    // The result is kept because the destructor must unload the animation only if it was loaded
    // here.
    opened_ = vdAnimLoad(kAnimation, kAnimationImages, 0, false, -1) >= 0;
    if (LoadPanelButtons() != 0) {
        // The picture must not be lost over a missing button: the child is
        // told and painting goes on without the panel's buttons.
        plat::logf(plat::LogLevel::Error, "library panel: no buttons %d", int(libraryButtonsId_));
        TellChild("General", "RequestedResourceNotFound");
        // Reports success although the rest of the setup is skipped: without buttons there is no
        // board, no caption, no mouse input and no activation handler.
        return 0;
    }
    if (RButton* name = Button(kNameButton)) name->SetDrawCallbacks(nullptr, drawNameSprite, nullptr, false);
    SetNameButtonHelp(nameHelp_);
    ShowBoard(kBoardImage);
    CreateCaption();
    Register(kInputMouseButtons | kInputMouseMoved);
    // Installed once per panel, also if Open runs again. The one handler serves two events: the
    // application coming to the front, and the panel's own event that does the work afterwards.
    if (!appHandler_)
        appHandler_ = plat::events().applicationTarget().install(
            {{plat::kClassApplication, plat::kAppKindActivated}, {kReactivateClass, kReactivateKind}},
            [this](plat::EventHandlerCall&, plat::CarbonEvent& e) -> plat::OSStatus {
                if (e.is(kReactivateClass, kReactivateKind)) {
                    Reactivate();
                    return plat::kNoErr;
                }
                // Activation only posts the panel's own event, so Reactivate, which may reload the
                // library, runs from the event queue and not inside the activation itself.
                // Answering "not handled" leaves the activation to other handlers.
                plat::events().postCarbonEvent(plat::CarbonEvent(kReactivateClass, kReactivateKind));
                return plat::kEventNotHandled;
            });
    if (type_ == fourCC("tSWF") || type_ == fourCC("tSWA")) {
        // The page's stickers and animations get their edit frames: play,
        // steps and mirrors.
        CreateFrameMaker();
        if (auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker()))
            maker->BuildFrames(kFlashObjectType);
    }
    return 0;
}

int16_t RLibPanel::LoadPanelButtons() {
    return LoadButtons(libraryButtonsId_);
}

void RLibPanel::OpenWithContentType(uint32_t type) {
    // The type must be set before Open, which decides by it whether the page's objects get edit
    // frames.
    type_ = type;
    Open();
}

void RLibPanel::TellChild(const char* table, const char* key) {
    Ask(table, key, kAlertKindOK);
}

int16_t RLibPanel::Ask(const char* table, const char* key, int16_t kind) {
    tString text;
    GetLocalizedString(text, table, key);
    return VDriverRunAlert(text, kind, 0, nullptr, 1, 1);
}

// ---- the category lists ------------------------------------------------------------------

const plat::ValueRef& RLibPanel::CategoryDictionary() {
    // The flag is set before reading, so a list that is missing is not looked for again. The
    // result is a dictionary in any case, empty if need be, and BuildLibraryList relies on that
    // when it calls get without a null test.
    if (!categoriesRead_) {
        categoriesRead_ = true;
        const char* name = LibraryCategoryListName(type_);
        if (name) categories_ = RUserFile::CopyBundlePropertyList(name);
        if (!categories_ || !categories_->asDictionary()) categories_ = plat::Value::dictionary();
    }
    return categories_;
}

// Finds the entry of a category by name and returns a new dictionary holding just "name" and
// "localizedName". The type's own dictionary is searched first, then the bundle list called like
// the key; null means that neither has it.
plat::ValueRef RLibPanel::LookUpCategoryEntry(const std::string& key, const std::string& name) {
    auto search = [&](const plat::ValueRef& dictionary) -> plat::ValueRef {
        const plat::ValueRef entries = dictionary ? dictionary->get(key) : nullptr;
        const plat::Array* array = entries ? entries->asArray() : nullptr;
        if (!array) return nullptr;
        for (const plat::ValueRef& entry : *array) {
            const plat::Dictionary* fields = entry ? entry->asDictionary() : nullptr;
            if (!fields) continue;
            // Any field with this value counts as a match, so an entry can be found by its
            // localized name as well as by its plain one. "name" in the result is then the text
            // that was searched for.
            for (const auto& [field, value] : *fields)
                if (utf8Of(value) == name) {
                    std::string localized = utf8Of(entry->get("localizedName"));
                    if (localized.empty()) localized = name;
                    return plat::Value::dictionary({{"name", plat::Value::string(name)},
                                                    {"localizedName", plat::Value::string(localized)}});
                }
        }
        return nullptr;
    };
    if (plat::ValueRef found = search(CategoryDictionary())) return found;
    return search(RUserFile::CopyBundlePropertyList(key));
}

// ---- the list of libraries ----------------------------------------------------------------

void RLibPanel::BuildLibraryList() {
    if (!libraries_) return;
    // A list that has entries is reused until rebuildList_ is set. Callers that know of a new or
    // changed library set the flag first, otherwise they would see the old list.
    if (!rebuildList_ && !list_.empty()) return;
    list_.clear();
    std::vector<RLibDescriptor> others;
    const plat::ValueRef& categories = CategoryDictionary();
    RIterator iterator;
    char name[kLibNameBytes] = {};
    int32_t location = 0;
    while (libraries_->GetNextLibraryFile(iterator, type_, name, &location, false)) {
        RLibDescriptor d;
        d.name = stem(name);
        if (d.name.empty()) continue;
        d.localizedName = utf8Of(categories->get(d.name));
        // The shown name comes from the type's categories, or else from a bundle list named like
        // the library itself. If both lack it, localizedName stays empty.
        if (d.localizedName.empty())
            if (plat::ValueRef own = RUserFile::CopyBundlePropertyList(d.name))
                d.localizedName = utf8Of(own->get(d.name));
        d.hasPlacement = true;
        d.placement = location;
        (d.IsUsers() ? list_ : others).push_back(std::move(d));
    }
    // The two groups are sorted apart and then joined, so the libraries for which IsUsers() holds
    // stay in front whatever their names. Indexes taken before a rebuild may mean another library
    // afterwards.
    std::stable_sort(list_.begin(), list_.end(), LibraryDescriptorBefore);
    std::stable_sort(others.begin(), others.end(), LibraryDescriptorBefore);
    list_.insert(list_.end(), others.begin(), others.end());
    rebuildList_ = false;
}

// The first library that is neither the user's nor a separator. It is 0 also when there is none,
// even for an empty list, so the result needs a range check such as SwitchLibrary's.
int16_t RLibPanel::DefaultLibraryIndex() {
    BuildLibraryList();
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].hasPlacement && list_[i].placement != kLibUser && !list_[i].IsSeparator())
            return int16_t(i);
    return 0;
}

// The list is rebuilt first so that a library file just created is in it. False means the file is
// not listed, and the shown library is then left alone.
bool RLibPanel::ShowChangedLibrary(const std::string& path) {
    rebuildList_ = true;
    BuildLibraryList();
    const int16_t index = IndexOfName(stem(baseName(path)));
    if (index < 0) return false;
    SelectLibraryByName(list_[size_t(index)].DisplayName());
    return true;
}

// Compares the file's stem, not the name shown to the child, so saved states do not depend on the
// language.
int16_t RLibPanel::IndexOfName(const std::string& name) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i].name == name) return int16_t(i);
    return -1;
}

std::vector<std::string> RLibPanel::PopupEntries() const {
    std::vector<std::string> names;
    for (const RLibDescriptor& d : list_)
        names.push_back(d.DisplayName());
    return names;
}

void RLibPanel::RebuildPopup() {
    popup_.reset();
    BuildLibraryList();
    std::vector<tString> items;
    for (const std::string& name : PopupEntries())
        if (name.size() <= 2049) items.push_back(textOf(name));
    popup_ = std::make_unique<RTextPopup>(this);
    // A current library without a place in the popup starts it on its first entry.
    popup_->Init(std::max<int16_t>(0, PopupPositionOf(current_)), items);
    popup_->SetChoiceMessage(PopupChoiceMessage());
    if (RButton* name = Button(kNameButton)) popup_->SetBounds(name->Rect());
    ShowLibraryName();
}

// Copies the name into shownName_ and only marks the button's area for redrawing; drawNameSprite
// puts the text down later. An index outside the list shows no name.
void RLibPanel::ShowLibraryName() {
    RButton* button = Button(kNameButton);
    if (!button) return;
    const std::string text =
        current_ >= 0 && size_t(current_) < list_.size() ? list_[size_t(current_)].DisplayName() : "";
    shownName_ = text;
    vdInvalidateRect(button->Rect());
}

void RLibPanel::UpdateLibraryButtons(int16_t index) {
    // The buttons go by positions in the popup, not by indexes into list_. With three entries,
    // position 0 turns the previous button off and position 2 the next one; with a single entry
    // both are off.
    const int16_t last = int16_t(PopupEntries().size()) - 1;
    const int16_t position = PopupPositionOf(index);
    auto set = [](RButton* button, bool off) {
        if (!button) return;
        button->OnHotSpotEvent(off ? RButton::kEventSpend : RButton::kEventReset, 1);
        button->SetHotSpotActive(!off);
    };
    set(Button(kPreviousButton), position <= 0);
    set(Button(kNextButton), position >= last);
}

// ---- opening a library --------------------------------------------------------------------

void RLibPanel::CloseLibrary() {
    cancelDrag();
    // The strip goes before the entries, because it was set up with pointers into their
    // thumbnails.
    scroller_.reset();
    ReleaseEntries();
    library_.reset();
}

// Frees the thumbnails the entries own. cells_ holds pointers into those same handles and has to
// be emptied with them.
void RLibPanel::ReleaseEntries() {
    for (RLibItemEntry& entry : entries_)
        if (entry.thumbnail) memFreeHandle(static_cast<memObject*>(entry.thumbnail));
    entries_.clear();
    cells_.clear();
}

int16_t RLibPanel::OpenLibraryFile(const std::string& path, uint32_t type, bool readOnly,
                                   bool user) {
    // The library now open is noted before CloseLibrary drops it, so that it can be opened again
    // if the new one fails.
    const std::string fallback = library_ ? pathOf(library_->Path()) : std::string();
    const bool fallbackUser = libraryUser_;
    CloseLibrary();
    // Members change only after the header and items have been read. path_ therefore names the
    // library that really opened, which need not be the one asked for.
    auto attempt = [&](const std::string& file, bool ro, bool isUser, bool quiet) -> int16_t {
        auto library = std::make_unique<RLibrary>(fileSpec(file.c_str(), fileEncodingPOSIX), type, ro, isUser);
        const int16_t code = LoadLibrary(*library, quiet);
        if (code != 0) return code;
        library_ = std::move(library);
        libraryUser_ = isUser;
        path_ = file;
        return 0;
    };
    int16_t code = attempt(path, readOnly, user, false);
    // The retries are quiet, so the child sees one message at most. If A is open and B is damaged,
    // the message is about B, A is opened again and the result is 0; a caller learns from path_
    // that it got A.
    if (code != 0 && !fallback.empty() && fallback != path)
        if (attempt(fallback, !fallbackUser, fallbackUser, true) == 0) code = 0;
    if (code != 0) {
        // Nothing else to show: the first installed library of the kind.
        std::string first;
        int32_t location = 0;
        // Files that have already failed are not tried a second time.
        if (libraries_ && libraries_->GetFirstLibraryFile(type, &first, &location) == 0 &&
            first != path && first != fallback)
            if (attempt(first, location != kLibUser, location == kLibUser, true) == 0) code = 0;
    }
    if (library_) FillStrip();
    return code;
}

int16_t RLibPanel::LoadLibrary(RLibrary& library, bool quiet) {
    int16_t code = library.ReadHeader();
    if (code != 0) {
        const std::string file = pathOf(library.Path());
        const bool exists = std::filesystem::exists(file);
        // These objects live until the end of the block, so they are in place while the messages
        // below are shown.
        RParamText param("library-file", baseName(file).c_str());
        RParamText named("file", baseName(file).c_str());
        RParamText disk("appDiskName", "Daubery Studio");
        plat::logf(plat::LogLevel::Error, "library panel: %s cannot be read (%d)", file.c_str(),
                   int(code));
        if (!quiet) {
            // A library that is not read-only counts as the child's own here, and a damaged one
            // gets a different message from a damaged installed one.
            const bool user = !library.IsReadOnly();
            if (!exists)
                TellChild("FileStrings", "CantFindLibrary");
            else if (code == kLibDamagedHeader && user)
                TellChild("FileStrings", "CantOpenLibraryFile_Damaged");
            else if (code == kLibDamagedHeader || code == 10310)
                TellChild("FileStrings", "CantOpenLibFromBundle");
            else
                TellChild("FileStrings", "CantOpenLibrary_NoAccess");
        }
        return code;
    }
    // The old entries are dropped only after the header was read, so a failed read returns before
    // touching them.
    ReleaseEntries();
    RIterator iterator;
    int16_t id = 0, value = 0;
    const bool thumbnails = (library.Header().Flags() & kLibHasThumbnails) != 0;
    while (library.GetNextItem(iterator, &id, &value)) {
        RLibItemEntry entry;
        entry.itemId = id;
        memObject* thumbnail = nullptr;
        if (thumbnails && library.ReadItemResource(nullptr, id, &thumbnail, kLibReadThumbnail) == 0 &&
            thumbnail) {
            const dcRect cell{0, 0, kCellSide, kCellSide};
            const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(thumbnail));
            // Image records of the "png" kind (the Flash libraries' thumbnails)
            // go through a port; the others decode straight to a record.
            const bool png = memGetHandleSize(thumbnail) > 12 && std::memcmp(bytes + 8, "png", 3) == 0;
            entry.thumbnail = png ? decodeThumbnail(thumbnail, kCellSide)
                                  : DecodeImageRecordToPort(bytes, uint32_t(memGetHandleSize(thumbnail)),
                                                            0, cell, dcRect{});
            entry.decoded = entry.thumbnail ? 1 : 0;
        }
        if (thumbnail) memFreeHandle(thumbnail);
        // Items without a usable thumbnail are kept too. entries_ can thus be longer than cells_,
        // and a strip index has to be turned into an entry by counting only those with a
        // thumbnail.
        entries_.push_back(entry);
    }
    return 0;
}

void RLibPanel::ShowBoard(int16_t image) {
    DeleteSprite(&card_);
    card_ = voCreate(kBoardFlags, image, nullptr);
    if (!LiveSprite(card_)) card_ = 0;
}

void RLibPanel::FillStrip() {
    cells_.clear();
    for (RLibItemEntry& entry : entries_)
        if (entry.thumbnail) cells_.push_back(memDerefHandle(static_cast<memObject*>(entry.thumbnail)));
    if (!card_) ShowBoard(kBoardImage);
    scroller_ = std::make_unique<RDblClckBitmapScroller>(this, 0, RStandInToolPanel::kStripFlags);
    itemsPerPage_ =
        scroller_->SetupWithBitmaps(RStandInToolPanel::kLayoutImage, RStandInToolPanel::kArrowImages,
                                    RStandInToolPanel::kCellImages, cells_);
    if (itemsPerPage_ <= 0) itemsPerPage_ = scroller_->CellCount();
    scroller_->SetMarkerImageBase(RStandInToolPanel::kMarkerImages);
    scroller_->SetPageStep();
    scroller_->SetArrowAutoHelp(kArrowHelp[0], kArrowHelp[1]);
    scroller_->SetArrowExtendedHelp(kArrowMoreHelp[0], kArrowMoreHelp[1]);
    ApplyHelpIds();
    // Each entry's cell, page by page.
    size_t k = 0;
    for (RLibItemEntry& entry : entries_) {
        if (!entry.thumbnail) continue;
        // The slot is the item's place on its own page: with 6 cells a page, the eighth item (k =
        // 7) gets cell 1. PlaceItem takes the item's size from this rect.
        const int16_t cell = itemsPerPage_ > 0 ? int16_t(k % size_t(itemsPerPage_)) : 0;
        entry.slot = scroller_->GetCellRect(cell);
        ++k;
    }
    // The remembered page, or the first when the library is smaller now.
    int16_t page = RememberedPage(current_);
    // With 6 items a page, remembered page 3 starts at item 18; a library of 10 items opens on its
    // first page instead. An empty library ends up at 0 as well.
    int16_t first = int16_t(itemsPerPage_ * page);
    if (first < 0 || size_t(first) >= cells_.size()) {
        first = 0;
        page = 0;
    }
    if (!pageNumber_) pageNumber_ = CreatePageNumberSprite();
    scroller_->ScrollToItem(first);
    if (!cells_.empty()) scroller_->SelectItem(first, false);
    currentItem_ = cells_.empty() ? -1 : entries_[size_t(first)].itemId;
    // Pages count from 0 in the strip and in pages_, but from 1 in page_ and on the screen.
    ShowPage(page + 1);
    // The panel hears presses before the strip's cells do, so that a press
    // on a cell can become a drag.
    Reregister(1);
    LibraryLoaded();
}

void RLibPanel::ShowPage(int page) {
    page_ = page;
    // The tool panels' page number, moved from beside their shorter strip
    // to the library row.
    ShowPageNumberOn(pageNumber_, page);
    if (vObject* o = pageNumber_ ? voFindById(pageNumber_) : nullptr) voMoveTo(o, kPageNumberAt);
    plat::logf(plat::LogLevel::Info, "library panel: page %d", page);
}

// Indexes out of range, such as -1 for no library, read as the first page, so callers need not
// check.
int16_t RLibPanel::RememberedPage(int16_t index) const {
    return index >= 0 && index < kRememberedPages ? pages_[index] : 0;
}

void RLibPanel::SetRememberedPage(int16_t index, int16_t page) {
    // Libraries past the remembered ones always open on their first page.
    if (index >= 0 && index < kRememberedPages) pages_[index] = page < 0 ? 0 : page;
}

// The two results are written only on success; on false they keep what the caller put there.
bool RLibPanel::FindLibraryPath(const RLibDescriptor& d, std::string* path, bool* user) {
    if (!libraries_) return false;
    fileSpec found;
    int16_t isUser = 0;
    if (libraries_->FindLibraryFile(type_, d.name.c_str(), &found, &isUser) != 0) return false;
    *path = pathOf(found);
    *user = isUser != 0;
    return true;
}

void RLibPanel::SwitchLibrary(int16_t index) {
    BuildLibraryList();
    if (index < 0 || size_t(index) >= list_.size()) return;
    if (list_[size_t(index)].DisplayName() == "-") return;
    SetCaption("");
    StopPreview();
    // The page being left is noted while current_ still names the old library. One line later it
    // would be stored under the new one.
    if (library_) SetRememberedPage(current_, int16_t(page_ - 1));
    current_ = index;
    std::string path;
    bool user = false;
    if (!FindLibraryPath(list_[size_t(index)], &path, &user)) return;
    OpenLibraryFile(path, type_, !user, user);
    if (library_) {
        // OpenLibraryFile may have settled for another library, so current_ is taken from the file
        // that did open before the popup, the name and the buttons follow it.
        const int16_t opened = IndexOfName(stem(baseName(path_)));
        if (opened >= 0) current_ = opened;
    }
    if (popup_) popup_->SetCurrentItem(PopupPositionOf(current_));
    ShowLibraryName();
    UpdateLibraryButtons(current_);
    if (currentItem_ >= 0) ShowItemCaption(currentItem_);
    plat::logf(plat::LogLevel::Info, "library panel: library %s", list_[size_t(current_)].name.c_str());
}

void RLibPanel::SelectLibraryByName(const std::string& name) {
    if (name.empty()) return;
    rebuildList_ = true;
    BuildLibraryList();
    int16_t index = -1;
    // The test is whether the given name begins with an entry's display name, so "Toys.lib" finds
    // "Toys". The first such entry in list order wins, and entries without a name are passed over
    // because an empty prefix would match anything.
    for (size_t i = 0; i < list_.size() && index < 0; ++i)
        if (!list_[i].DisplayName().empty() && name.rfind(list_[i].DisplayName(), 0) == 0)
            index = int16_t(i);
    const bool found = index >= 0;
    if (!found) index = DefaultLibraryIndex();
    current_ = index;
    RebuildPopup();
    SwitchLibrary(index);
    // After a match the last item of the library is selected; when the default library had to step
    // in, -1 is passed instead.
    if (scroller_ && !cells_.empty())
        scroller_->SelectItem(found ? int16_t(cells_.size() - 1) : int16_t(-1), true);
}

void RLibPanel::reloadLibrary(const std::string& path) {
    // A change in a library other than the open one needs no reload here.
    if (!library_ || path != path_) return;
    const size_t before = cells_.size();
    const int16_t top = scroller_ ? scroller_->GetTopIndex() : 0;
    const bool user = libraryUser_;
    library_.reset();
    CloseLibrary();
    // The library is already closed at this point, so OpenLibraryFile has no previous one to
    // return to and, on failure, goes straight to the first installed library.
    if (OpenLibraryFile(path, type_, !user, user) != 0 || !scroller_) return;
    const size_t now = cells_.size();
    int16_t select = -1;
    // After a removal the selection stays at the top item, or at the last one if fewer remain: 9
    // items left and top 6 selects 6. After an addition it goes to the first new item: 10 before
    // and 11 now selects 10. With an equal count it is the top item again.
    if (now < before) {
        if (now > 0) select = int16_t(std::min<size_t>(now - 1, size_t(std::max<int16_t>(0, top))));
        SetCaption("");
    } else if (now > 0) {
        select = int16_t(now > before ? before : size_t(std::max<int16_t>(0, top)));
    }
    if (select >= 0) {
        scroller_->ScrollToItem(select);
        scroller_->SelectItem(select, false);
        currentItem_ = entries_[size_t(select)].itemId;
        const int page = itemsPerPage_ > 0 ? select / itemsPerPage_ : 0;
        SetRememberedPage(current_, int16_t(page));
        ShowPage(page + 1);
    } else {
        currentItem_ = -1;
        ShowPage(1);
    }
    LibraryLoaded();
}

// ---- the state kept in the child's preferences ----------------------------------------

void RLibPanel::SaveLibraryState() {
    // Without an open library or a list nothing is written, so the state saved earlier survives.
    if (!library_ || list_.empty()) return;
    // Two parallel arrays: the page at position i belongs to the name at position i. Names are
    // stored because the order of the list may differ by the next start.
    plat::Array names, pages;
    for (size_t i = 0; i < list_.size(); ++i) {
        names.push_back(plat::Value::string(list_[i].name));
        pages.push_back(plat::Value::integer(RememberedPage(int16_t(i))));
    }
    const std::string currentName =
        current_ >= 0 && size_t(current_) < list_.size() ? list_[size_t(current_)].name : "";
    plat::ValueRef state = plat::Value::dictionary(
        {{"Current Library Name", plat::Value::string(currentName)},
         {"Library Names", plat::Value::array(std::move(names))},
         {"Current Pages", plat::Value::array(std::move(pages))}});
    RUserFile user;
    // Each library type has its own entry, keyed by the type code written as a decimal number.
    user.SetUserValue(state, std::to_string(type_));
    RUserFile::Synchronize();
}

void RLibPanel::RestoreLibraryState() {
    BuildLibraryList();
    RUserFile user;
    const plat::ValueRef state = user.CopyUserValue(std::to_string(type_));
    std::fill(std::begin(pages_), std::end(pages_), int16_t(0));
    const int16_t index = state ? IndexOfName(utf8Of(state->get("Current Library Name"))) : -1;
    // When the saved library is not in the list any more, the default one is chosen and the saved
    // pages are not read, so all libraries start on their first page.
    if (index < 0) {
        current_ = DefaultLibraryIndex();
        return;
    }
    current_ = index;
    const plat::ValueRef names = state->get("Library Names");
    const plat::ValueRef pages = state->get("Current Pages");
    // Stops at the end of the shorter array, and does not start when either is missing. Names no
    // longer in the list are skipped; a page that is not a number counts as 0.
    for (size_t i = 0; names && pages && i < names->count() && i < pages->count(); ++i) {
        const int16_t at = IndexOfName(utf8Of(names->at(i)));
        const plat::ValueRef page = pages->at(i);
        if (at >= 0 && page) SetRememberedPage(at, int16_t(page->asInteger().value_or(0)));
    }
}

void RLibPanel::Reactivate() {
    // A drag carries an entry of the open library: it finishes first.
    if (dragging_) return;
    // The library is remembered by name, since its index may change when the list is rebuilt.
    const std::string name =
        current_ >= 0 && size_t(current_) < list_.size() ? list_[size_t(current_)].name : "";
    const int16_t selected = currentItem_;
    rebuildList_ = true;
    // Saving comes before RebuildPopup because pages_ still follows the order of the present list.
    // RestoreSettings then clears pages_ and fills it from the saved state in the new order;
    // without the save, the pages of this session would be lost.
    SaveSettings();
    RebuildPopup();
    if (cells_.empty()) return;
    RestoreSettings();
    SwitchLibrary(current_);
    // The old selection is looked for only if the same library is open again, as item ids of one
    // library mean nothing in another.
    const bool same = current_ >= 0 && size_t(current_) < list_.size() &&
                      list_[size_t(current_)].name == name;
    if (!same || selected < 0 || !scroller_) return;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].itemId == selected && entries_[i].thumbnail) {
            const int16_t cell = int16_t(i);
            const int16_t page = itemsPerPage_ > 0 ? int16_t(cell / itemsPerPage_) : 0;
            // Scrolls to the start of the item's page, not to the item: with 6 a page, cell 13
            // lies on page 2 and the strip goes to 12.
            scroller_->ScrollToItem(int16_t(page * std::max<int16_t>(itemsPerPage_, 1)));
            scroller_->SelectItem(cell, false);
            currentItem_ = selected;
            ShowPage(page + 1);
            ShowItemCaption(selected);
            break;
        }
    plat::logf(plat::LogLevel::Info, "library panel: reactivated on %s", name.c_str());
}

int16_t RLibPanel::RestoreSettings() {
    RPanel::RestoreSettings();
    RestoreLibraryState();
    return 0;
}

int16_t RLibPanel::SaveSettings() {
    RPanel::SaveSettings();
    // The base panel's settings are saved in either case; 1 tells that there was no library state
    // to save.
    if (!library_) return 1;
    SaveLibraryState();
    return 0;
}

// ---- the items ----------------------------------------------------------------------------

void RLibPanel::SetCaption(const std::string& text) {
    // Keeps at most 511 bytes. The sprite is created only once there is text to show, and an empty
    // text merely redraws an existing one.
    caption_ = text.substr(0, 511);
    if (!caption_.empty()) CreateCaption();
    if (vObject* o = captionObject_ ? voFindById(captionObject_) : nullptr) {
        o->needsDrawing = 1;
        vdInvalidateRect(voArea(o));
    }
}

void RLibPanel::ShowItemCaption(int16_t itemId) {
    memObject* text = nullptr;
    if (library_ && library_->ReadItemResource(nullptr, itemId, &text, kLibReadText) == 0 && text) {
        // The text's length comes from the size of the handle, not from a closing zero.
        const auto* bytes = static_cast<const char*>(memDerefHandle(text));
        SetCaption(std::string(bytes, bytes + memGetHandleSize(text)));
    } else {
        SetCaption("");
    }
    if (text) memFreeHandle(text);
    plat::logf(plat::LogLevel::Info, "library panel: caption \"%s\"", caption_.c_str());
}

void RLibPanel::StopPreview() {
    // The sound is stopped but kept, so choosing the same item again replays it without creating a
    // new RSound.
    if (preview_ && preview_->playing()) preview_->Stop();
}

// Drops the sound altogether and forgets its item, so the next choice creates a new one. Returns
// whether there was a sound to drop.
bool RLibPanel::DeletePreviewSound() {
    if (!preview_) return false;
    preview_.reset();
    previewItem_ = -1;
    return true;
}

void RLibPanel::ChooseItem(int16_t index, bool doubleClick) {
    if (!RoomForItemOrAsked()) return;
    if (index < 0 || size_t(index) >= cells_.size() || !IsEnabled()) return;
    // The strip's index counts the items that show a thumbnail.
    size_t k = 0, at = 0;
    // The counter rises only on entries with a thumbnail: with entries A, B and C where B has
    // none, index 1 means C.
    for (; at < entries_.size(); ++at)
        if (entries_[at].thumbnail && k++ == size_t(index)) break;
    if (at >= entries_.size()) return;
    RLibItemEntry& entry = entries_[at];
    currentItem_ = entry.itemId;
    if (Easel()) {
        RMessage chosen(kMsgItemChosen, nullptr, 0);
        if (CListener* easel = dynamic_cast<CListener*>(Easel())) easel->ListenToMessage(chosen, 0);
    }
    if (type_ == fourCC("tWAV")) {
        // A new sound is made only when another item is chosen. It reads from the open library's
        // archive.
        if (!preview_ || previewItem_ != entry.itemId) {
            StopPreview();
            preview_ = std::make_unique<RSound>(entry.itemId, 0, library_ ? library_->GetArchive() : nullptr);
            previewItem_ = entry.itemId;
        }
        preview_->SetVolume(0x10000);
        const int32_t played = preview_->Play();
        plat::logf(plat::LogLevel::Info, "library panel: sound %d plays (%d)", int(entry.itemId),
                   int(played));
    }
    ShowItemCaption(entry.itemId);
    if (doubleClick) {
        // Set only while PlaceItem runs, so that code reached from there can tell a double click
        // from a drag.
        doubleClicked_ = 1;
        const dcRect canvas = GetCanvasRect();
        PlaceItem(entry, {int16_t(canvas.left + kDoubleClickOffset),
                          int16_t(canvas.top + kDoubleClickOffset)});
        doubleClicked_ = 0;
    } else {
        doubleClicked_ = 0;
    }
}

bool RLibPanel::PlaceItem(const RLibItemEntry& entry, dcPoint where) {
    // Places an item with its upper left corner at the given point. It returns true only when the
    // canvas answered with reply code 0; what was made on the way to a failure is given back here.
    if (!library_ || !canvas_) return false;
    // At least half of the item, each way, must lie on the canvas.
    const int16_t w = int16_t(entry.slot.right - entry.slot.left);
    const int16_t h = int16_t(entry.slot.bottom - entry.slot.top);
    const dcRect item{where.x, where.y, int16_t(where.x + w), int16_t(where.y + h)};
    const dcRect canvas = GetCanvasRect();
    const dcRect visible{std::max(item.left, canvas.left), std::max(item.top, canvas.top),
                         std::min(item.right, canvas.right), std::min(item.bottom, canvas.bottom)};
    const int vw = std::max(0, visible.right - visible.left);
    const int vh = std::max(0, visible.bottom - visible.top);
    // Doubling the visible part avoids a division: of an item 80 wide, 40 visible pixels are
    // enough (80 is not less than 80) and 39 are not (78). Both directions must pass.
    if (vw * 2 < w || vh * 2 < h) {
        plat::logf(plat::LogLevel::Info, "library panel: item %d not on the canvas",
                   int(entry.itemId));
        return false;
    }
    // The unique_ptr deletes the object on the early returns below, and it gives it up only at the
    // end, if a page has become its owner.
    std::unique_ptr<RPageObject> object(library_->CreateObject(entry.itemId));
    if (!object) {
        plat::logf(plat::LogLevel::Error, "library panel: no object of item %d", int(entry.itemId));
        return false;
    }
    if (type_ == fourCC("tWAV")) StopPreview();
    void* bytes = nullptr;
    uint32_t size = 0;
    RQVKFile* archive = library_->GetArchive();
    if (!archive ||
        archive->ReadResourceCopy(uint16_t(entry.itemId), LibraryArchiveType(type_), &bytes, &size) != 0 ||
        !bytes) {
        plat::logf(plat::LogLevel::Error, "library panel: item %d cannot be read", int(entry.itemId));
        return false;
    }
    memObject* data = nullptr;
    NewHandleFromData(&data, bytes, size);
    std::free(bytes);
    // From here on each branch either hands the data handle to the object or frees it; a new kind
    // of item has to do the same.
    if (!data) return false;
    if (type_ == fourCC("tBMP")) {
        const bmHeader header = bmReadHeader(memDerefHandle(data));
        // A picture gets its own size from the bitmap header, placed at 0,0. The drop point
        // travels separately, in the message's tag.
        object->SetBounds({0, 0, int16_t(header.width), int16_t(header.height)});
        if (auto* bitmap = dynamic_cast<RBitMapPageObject*>(object.get()))
            bitmap->ReplaceDataHandle(data);
        else
            memFreeHandle(data);
    } else if (auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object.get())) {
        // A sticker or an animation lands at its movie's own size.
        dcRect frame{};
        dcRect at = item;
        const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(data));
        const size_t length = size_t(memGetHandleSize(data));
        // For a 3D animation the size comes from its container's header, if that can be read and
        // neither side is over 4096. In all other cases the Flash bounds are asked for, and if
        // these fail too, the frame stays empty and the item keeps the size of its strip cell.
        t3da::Header container;
        if (object->GetType() == k3DAnimationObjectType && t3da::ReadHeader(bytes, length, &container) &&
            container.width <= 4096 && container.height <= 4096)
            frame = {0, 0, int16_t(container.width), int16_t(container.height)};
        else if (!GetFileMediaServices().GetFlashMovieBounds(bytes, uint32_t(length), &frame))
            frame = {};
        // Only the frame's size counts, not its origin: a frame of 300 by 200 dropped at 50,40
        // gives 50,40,350,240.
        if (!rectIsEmpty(frame))
            at = {where.x, where.y, int16_t(where.x + frame.right - frame.left),
                  int16_t(where.y + frame.bottom - frame.top)};
        object->SetBounds(at);
        vector->SetSource(data);
    } else if (type_ == fourCC("tWAV")) {
        // The sound object takes the container's handle as its data.
        object->SetBounds(item);
        object->SetContent(data, uint32_t(memGetHandleSize(data)));
    } else if (auto* movie = dynamic_cast<RMoviePageObject*>(object.get())) {
        // The movie is opened from the library's archive, where its bytes
        // lie; the page's copy takes it over. Its box is the movie's own
        // size, from the point.
        memFreeHandle(data);
        movie->SetArchive(archive);
        object->SetBounds({where.x, where.y, where.x, where.y});
    } else {
        memFreeHandle(data);
        plat::logf(plat::LogLevel::Info, "library panel: item %d cannot be placed",
                   int(entry.itemId));
        return false;
    }
    RMessage place(kMsgPlace, object.get(), 0);
    place.tag = uint32_t(PackPoint(where.x, where.y));
    canvas_->ListenToMessage(place, 0);
    const dcRect placed = object->GetBounds();
    plat::logf(plat::LogLevel::Info, "library panel: item %d placed (%d) at %d,%d,%d,%d",
               int(entry.itemId), int(place.replyCode), int(placed.left), int(placed.top),
               int(placed.right), int(placed.bottom));
    // The page took a copy, or the object itself: it stays with its owner.
    if (place.replyCode == 0 && object->GetOwner() && object->GetOwner()->GetOwnerKind() == kOwnerIsPage)
        object.release();
    return place.replyCode == 0;
}

// ---- dragging out of the strip ------------------------------------------------------------

int16_t RLibPanel::MouseDown(int16_t button, int32_t point, int16_t, int32_t) {
    StopPreview();
    // Forgets an earlier press first, so a press outside the cells cannot start a drag with the
    // old item.
    pressedEntry_ = -1;
    if (button != 0 || !scroller_ || !IsEnabled()) return 0;
    const dcPoint at{PackedX(point), PackedY(point)};
    for (int16_t c = 0; c < scroller_->CellCount(); ++c) {
        const dcRect cell = scroller_->GetCellRect(c);
        if (!rectContainsPoint(cell, at)) continue;
        // The cell's number on the page plus the strip's top index gives the item: cell 2 with top
        // index 12 is item 14. On the last page cells may lie past the last item, and a press
        // there is not noted.
        const int16_t index = int16_t(scroller_->GetTopIndex() + c);
        if (index < 0 || size_t(index) >= cells_.size()) break;
        pressedEntry_ = index;
        pressPoint_ = at;
        dragCell_ = {cell.left, cell.top};
        break;
    }
    return 0;
}

int16_t RLibPanel::MouseMoved(int16_t, int32_t point) {
    if (pressedEntry_ < 0) return 0;
    const dcPoint at{PackedX(point), PackedY(point)};
    if (!dragging_) {
        // The horizontal and vertical distances are added: 2 across and 2 down start the drag, 2
        // and 1 do not yet.
        if (std::abs(at.x - pressPoint_.x) + std::abs(at.y - pressPoint_.y) < kDragSlop) return 0;
        dragging_ = true;
        plat::logf(plat::LogLevel::Debug, "library panel: drag of item %d", int(pressedEntry_));
        // Cell images are numbered by place on the page, so the top index is taken off again. If
        // no sprite can be made the drag goes on without a picture, as endDrag works from the
        // points alone.
        const int16_t cell = int16_t(pressedEntry_ - (scroller_ ? scroller_->GetTopIndex() : 0));
        dragSprite_ = voCreate(kDragSpriteFlags, int16_t(RStandInToolPanel::kCellImages + cell), nullptr);
        if (!LiveSprite(dragSprite_)) dragSprite_ = 0;
    }
    // The sprite keeps its distance from the pointer: a cell at 100,50 pressed at 110,60 stands at
    // 190,150 when the pointer is at 200,160.
    if (vObject* sprite = LiveSprite(dragSprite_))
        voMoveTo(sprite, {int16_t(dragCell_.x + at.x - pressPoint_.x),
                          int16_t(dragCell_.y + at.y - pressPoint_.y)});
    return 1;
}

int16_t RLibPanel::MouseUp(int16_t, int32_t point) {
    // A release without a drag only forgets the press and returns 0; the end of a drag returns 1.
    if (!dragging_) {
        pressedEntry_ = -1;
        return 0;
    }
    endDrag(point);
    return 1;
}

void RLibPanel::endDrag(int32_t point) {
    const dcPoint at{PackedX(point), PackedY(point)};
    const dcPoint where{int16_t(dragCell_.x + at.x - pressPoint_.x),
                        int16_t(dragCell_.y + at.y - pressPoint_.y)};
    // The index is copied out because cancelDrag resets pressedEntry_ to -1. The drag is over
    // before the item is placed, so nothing that happens during placing still finds one running.
    const int16_t index = pressedEntry_;
    cancelDrag();
    size_t k = 0;
    for (const RLibItemEntry& entry : entries_)
        if (entry.thumbnail && k++ == size_t(index)) {
            PlaceItem(entry, where);
            break;
        }
}

// Also called when no drag is running: by CloseLibrary, since a drag refers to an entry about to
// be freed, and by the destructor.
void RLibPanel::cancelDrag() {
    DeleteSprite(&dragSprite_);
    dragging_ = false;
    pressedEntry_ = -1;
}

void RLibPanel::SetEnabled(int16_t value) {
    RPanel::SetEnabled(value);
    // There is no strip until a library has been opened.
    if (scroller_) value ? scroller_->Enable() : scroller_->Disable();
}

// ---- messages -----------------------------------------------------------------------------

void RLibPanel::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    if (scroller_ && message.sender == scroller_.get()) {
        // The double-click bit is masked off, so single and double picks take the same path and
        // the bit is passed on as a flag. Strip messages of other kinds fall through to the switch
        // below.
        if ((id & ~RScroller::kDoubleClickBit) == RScroller::kItemPicked) {
            ChooseItem(int16_t(message.value), (id & RScroller::kDoubleClickBit) != 0);
            return;
        }
        if (id == RScroller::kScrolled) {
            StopPreview();
            ShowPage(int(message.value) + 1);
            return;
        }
    }
    switch (id) {
    case kMsgChooseItem:
        ChooseItem(int16_t(message.value), false);
        break;
    case kMsgOpenLibrary: {
        path_ = message.data ? static_cast<const char*>(message.data) : "";
        entry_ = message.value;
        if (value != 0) type_ = uint32_t(value);
        // Copied because path_ is overwritten as soon as any library opens, and the file asked for
        // may still be needed further down.
        const std::string first = path_;
        const bool user = entry_ == kLibUser;
        CloseLibrary();
        std::fill(std::begin(pages_), std::end(pages_), int16_t(0));
        rebuildList_ = true;
        RestoreSettings();
        if (!list_.empty()) {
            RebuildPopup();
            // The library chosen from the saved state, or the default one, is opened by the same
            // route as a choice from the popup.
            RMessage choose(kMsgChooseLibrary, nullptr, current_);
            ListenToMessage(choose, 0);
        }
        // The file named in the message is only a reserve: it is opened when the choice above led
        // to no library at all.
        if (!library_) OpenLibraryFile(first, type_, !user, user);
        if (!library_) {
            plat::logf(plat::LogLevel::Error, "library panel: no library of its kind opens");
            TellChild("General", "RequestedResourceNotFound");
        }
        break;
    }
    case kMsgLibraryChanged:
        if (message.data) {
            const std::string changed = static_cast<const char*>(message.data);
            // A sound kept in another of the child's sound libraries: the
            // sounds panel shows that library.
            if (type_ == kSoundLibraryType && changed != path_ && ShowChangedLibrary(changed))
                break;
            // Does nothing unless the changed file is the one now open.
            reloadLibrary(changed);
        }
        break;
    case kMsgSwitch:
        // Before another library (0) the caption goes; after it (1) its
        // object is there for the next one.
        switching_ = message.value;
        if (message.value)
            CreateCaption();
        else if (captionObject_)
            SetCaption("");
        break;
    case kMsgLibraryCreated:
        rebuildList_ = true;
        // The data pointer is not an address here: its value is itself the type code of the new
        // library.
        if (message.data && uint32_t(uintptr_t(message.data)) == type_ && library_) {
            // Handed over as a copy, since reloading assigns path_ and a reference to it would
            // change along with it.
            const std::string path = path_;
            reloadLibrary(path);
            BuildLibraryList();
            RebuildPopup();
        }
        break;
    case kMsgEndDrag:
        if (dragging_) endDrag(0);
        break;
    case kMsgChooseLibrary:
        SwitchLibrary(int16_t(message.value));
        break;
    case kMsgNameButton:
        if (popup_) popup_->Open();
        break;
    case kMsgPrevious:
    case kMsgNext: {
        const std::vector<std::string> entries = PopupEntries();
        const int16_t step = id == kMsgNext ? 1 : -1;
        int16_t position = PopupPositionOf(current_);
        int16_t next = int16_t(position + step);
        // Steps over one separator in the direction of travel: with A, "-" and B, next from
        // position 0 goes to 2. A step past either end does nothing.
        if (next >= 0 && size_t(next) < entries.size() && entries[size_t(next)] == "-")
            next = int16_t(next + step);
        if (position < 0 || next < 0 || size_t(next) >= entries.size()) break;
        ChoosePopupPosition(next);
        break;
    }
    case 1250:
    case 1251:
        // These two messages go on to the edit frames only if a frame maker of this class exists
        // and the panel allows forwarding; otherwise they end here and do not reach the base
        // class.
        if (auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
            maker && MayForwardFrameMessages())
            maker->ListenToMessage(message, value);
        break;
    default:
        RPanel::ListenToMessage(message, value);
        break;
    }
}

} // namespace Pictorion
