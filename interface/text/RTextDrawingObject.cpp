/*
 * Reads text styles from a property list and draws the texts on the stage. An owner loads the
 * default style and its own dictionary, creates stage objects from the numbered items and attaches
 * a text to each. Fonts made for items are handed to the owner, so a text holds only a font index
 * and must not draw after its owner has gone. The factory at the end lets stage objects create
 * texts of this kind without naming the class.
 */
#include "interface/text/RTextDrawingObject.h"

#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/dcText.h"
#include "framework/graphics/ports.h"
#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "vdriver/vObject.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace Pictorion {

namespace {

// The plist's numbers are mostly written as text ("12"); real numbers are
// taken as well.
std::optional<int64_t> numberOf(const plat::ValueRef& v) {
    if (!v) return std::nullopt;
    if (std::optional<int64_t> n = v->asInteger()) return n;
    const std::optional<std::string> text = v->asUTF8();
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    // Takes the leading number and ignores what follows, so "12pt" gives 12. When no digits are
    // found, end stays at the start and the result is none rather than 0.
    const long long n = std::strtoll(text->c_str(), &end, 10);
    if (end == text->c_str()) return std::nullopt;
    return n;
}

std::optional<std::string> textOf(const plat::ValueRef& v) {
    return v ? v->asUTF8() : std::nullopt;
}

// Accepts a missing dictionary, so lookups can be chained without a test at each level.
plat::ValueRef entry(const plat::ValueRef& dictionary, std::string_view key) {
    return dictionary ? dictionary->get(key) : nullptr;
}

uint8_t colorByte(const plat::ValueRef& v) {
    // Keeps the value within a byte instead of letting the cast wrap: 300 becomes 255 and -5
    // becomes 0. A missing or unreadable entry counts as 0.
    return uint8_t(std::clamp<int64_t>(numberOf(v).value_or(0), 0, 255));
}

// A font of the name, size and style under the keys, when all three are
// given; 0 otherwise or when it cannot be made.
uint32_t fontOf(const plat::ValueRef& d, const char* nameKey, const char* sizeKey,
                const char* styleKey) {
    const std::optional<std::string> name = textOf(entry(d, nameKey));
    const std::optional<int64_t> size = numberOf(entry(d, sizeKey));
    const std::optional<int64_t> style = numberOf(entry(d, styleKey));
    if (!name || !size || !style) return 0;
    // The size is limited before the cast, so a huge number cannot wrap to a small or negative
    // one. The caller has to see that the font is disposed of.
    return dcNewFont(name->c_str(), int16_t(std::clamp<int64_t>(*size, 1, 512)), int16_t(*style));
}

class TextDrawingFactory final : public RTextDrawingFactory {
  public:
    std::unique_ptr<RTextCompanion> Make() override {
        return std::make_unique<RTextDrawingObject>();
    }
    std::unique_ptr<RTextCompanion> Make(const RTextCompanion& style) override {
        auto made = std::make_unique<RTextDrawingObject>();
        // Copies the whole object when the source is of this class, including its text, rectangle
        // and owner. For another kind of companion the new object keeps its defaults.
        made->CopyStyle(style);
        return made;
    }
    std::unique_ptr<RTextCompanion> Make(const tString& text, RTextDrawerOwner* owner) override {
        auto made = std::make_unique<RTextDrawingObject>();
        // The new object has no font yet, so this also takes the owner's default font and
        // alignment.
        made->RTextDrawingObject::SetText(text, owner);
        return made;
    }
};

} // namespace

// ---- one text ----

RTextDrawingObject::RTextDrawingObject() = default;

RTextDrawingObject::RTextDrawingObject(const plat::ValueRef& item, RTextDrawerOwner* owner) {
    // During construction this virtual call runs this class's Load, even when a derived class
    // overrides it.
    Load(item, owner);
}

// A copy shares the font index and the owner pointer. That works because this class frees neither;
// the font lives as long as the owner that keeps it.
RTextDrawingObject::RTextDrawingObject(const RTextDrawingObject& other) = default;
RTextDrawingObject& RTextDrawingObject::operator=(const RTextDrawingObject& other) = default;

void RTextDrawingObject::Load(const plat::ValueRef& item, RTextDrawerOwner* owner) {
    // Set before the test for an item, so loading nothing still changes the owner and leaves the
    // rest as it was.
    owner_ = owner;
    if (!item) return;
    if (std::optional<std::string> text = textOf(item->get("text"))) {
        // The text serves as both the lookup key and the fallback, so one without a translation
        // appears as written.
        const std::string shown = plat::Bundle::main()->localizedString(*text, *text);
        text_ = tString(shown.c_str(), shown.size());
    }
    // No font is made without an owner, because AddFont is what gets it freed later. The default
    // font is not added, since the owner already frees that one itself.
    font_ = owner ? fontOf(item, "fontName", "fontSize", "fontStyle") : 0;
    if (font_)
        owner->AddFont(font_);
    else
        font_ = owner ? owner->GetDefaultFont() : 0;
    if (std::optional<int64_t> a = numberOf(item->get("textAlignment"))) alignment_ = uint16_t(*a);
    // Black is set first, so an entry that is not an array of at least three numbers stays black
    // while its neighbours still load.
    colors_[0] = colors_[1] = colors_[2] = dcColorBlack;
    const plat::ValueRef colors = item->get("colors");
    if (colors && colors->kind() == plat::ValueKind::Array && colors->count() >= 3) {
        for (size_t i = 0; i < 3; ++i) {
            const plat::ValueRef c = colors->at(i);
            if (c && c->kind() == plat::ValueKind::Array && c->count() >= 3)
                colors_[i] = dcColorFromRGB(colorByte(c->at(0)), colorByte(c->at(1)),
                                            colorByte(c->at(2)));
        }
    }
    current_ = colors_[0];
}

void RTextDrawingObject::SetColors(dcColor normal, dcColor second, dcColor third) {
    colors_[0] = normal;
    colors_[1] = second;
    colors_[2] = third;
    current_ = normal;
}

void RTextDrawingObject::SetColorState(int16_t state) {
    // The change shows at the next Draw; nothing is drawn here.
    if (state >= 0 && state <= 2) current_ = colors_[state];
}

void RTextDrawingObject::Draw() {
    // Tested before the port is touched, so returning here leaves nothing to restore.
    if (text_.isEmpty() || dcColorKindByte(current_) == 0xFF || font_ == 0) return;
    const int32_t previousFont = dcSetFont(font_);
    // A negative result means the font could not be set. The colours have not been changed yet, so
    // there is nothing to undo.
    if (previousFont < 0) return;
    // The text is drawn in the port's foreground colour, set with the pen's.
    dcPort* port = dcCurrentPort();
    const dcColor previousPen = dcSetPenColor(current_);
    const dcColor previousFore = port->setForeColor(current_);
    // The offset is added to all four edges, so the box moves without changing size: left 10 and
    // right 60 with an offset of 5 become 15 and 65. rect_ itself stays put, so repeated drawing
    // does not drift.
    const dcRect r{int16_t(rect_.left + offset_.x), int16_t(rect_.top + offset_.y),
                   int16_t(rect_.right + offset_.x), int16_t(rect_.bottom + offset_.y)};
    dcDrawText(r, alignment_, text_.cString(), -1, 0);
    port->setForeColor(previousFore);
    dcSetPenColor(previousPen);
    dcSetFont(uint32_t(previousFont));
}

void RTextDrawingObject::CopyStyle(const RTextCompanion& style) {
    if (const auto* other = dynamic_cast<const RTextDrawingObject*>(&style)) *this = *other;
}

void RTextDrawingObject::SetText(const tString& text, RTextDrawerOwner* owner) {
    text_ = text;
    owner_ = owner;
    // The defaults fill in only for a text without a font. One that has its own font keeps its
    // alignment too.
    if (owner && font_ == 0) {
        font_ = owner->GetDefaultFont();
        alignment_ = owner->GetDefaultAlignment();
    }
}

// ---- the owner ----

RTextDrawerOwner::RTextDrawerOwner(const char* name) : name_(name ? name : "", 0) {
    // Each early return below leaves a usable owner with no dictionary, no default font and
    // centred alignment.
    const auto path = plat::Bundle::main()->pathForResource("TextObjects", "plist");
    if (!path) return;
    const plat::ValueRef all = plat::readPropertyListFile(*path).value;
    if (!all || all->kind() != plat::ValueKind::Dictionary) return;
    // Read before the owner's own dictionary is looked up, so a name missing from the file still
    // gets the default style.
    defaultFont_ = fontOf(all, "defaultFontName", "defaultFontSize", "defaultFontStyle");
    if (std::optional<int64_t> a = numberOf(all->get("defaultTextAlignment")))
        defaultAlignment_ = uint16_t(*a);
    const plat::ValueRef mine = all->get(name_.cString());
    if (mine && mine->kind() == plat::ValueKind::Dictionary) dictionary_ = mine;
}

RTextDrawerOwner::~RTextDrawerOwner() {
    // The stage objects go first because their texts refer to the fonts freed next. The default
    // font is not in fonts_ and is freed on its own.
    for (int16_t& id : objects_)
        voDelete(&id);
    for (uint32_t font : fonts_)
        dcDisposeFont(font);
    if (defaultFont_) dcDisposeFont(defaultFont_);
}

plat::ValueRef RTextDrawerOwner::GetItemDictionary(const char* key) const {
    if (!dictionary_ || !key) return nullptr;
    const plat::ValueRef item = dictionary_->get(key);
    return item && item->kind() == plat::ValueKind::Dictionary ? item : nullptr;
}

void RTextDrawerOwner::AddFont(uint32_t font) {
    if (font) fonts_.push_back(font);
}

vObject* RTextDrawerOwner::CreateTextObject(int32_t index) {
    // Items are keyed by their number as text, so index 12 looks up "12".
    const plat::ValueRef item = GetItemDictionary(std::to_string(index).c_str());
    const int64_t image = numberOf(entry(item, "scriptId")).value_or(0);
    if (image == 0) return nullptr;
    const int16_t id = voCreate(kTextObjectFlags, int16_t(image), nullptr);
    vObject* object = id > 0 ? voFindById(id) : nullptr;
    if (!object) return nullptr;
    voAttachText(object, item, this);
    // Remembering the id is what makes the destructor delete the object; the caller gets a pointer
    // it does not own.
    objects_.push_back(id);
    return object;
}

void voAttachText(vObject* object, const plat::ValueRef& item, RTextDrawerOwner* owner) {
    if (!object) return;
    object->text = std::make_unique<RTextDrawingObject>(item, owner);
    // The flag is set together with the companion, so the two agree.
    object->flags |= kvoText;
}

void InstallTextDrawingFactory() {
    // Static, so the registered pointer stays valid after this returns; a second call installs the
    // same factory again.
    static TextDrawingFactory factory;
    SetTextDrawingFactory(&factory);
}

} // namespace Pictorion
