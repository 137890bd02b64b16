#pragma once
// Texts drawn on the program's own screens: button captions, hot-spot
// labels, the texts of the drawn dialogs. The bundle's "TextObjects.plist"
// holds one dictionary per screen or dialog (the owner) with a default text
// style and one item dictionary per text. RTextDrawerOwner is the part of a
// screen that reads its dictionary and makes its texts' stage objects;
// RTextDrawingObject draws one text, and is the text companion stage
// objects draw with their images.

#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/rects.h"
#include "framework/text/tString.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <vector>

class vObject;

namespace Pictorion {

// Centred both ways: the default alignment of a text.
constexpr uint16_t kTextAlignCentred = 34;
// The stage objects an owner makes for its texts carry a text companion.
constexpr uint32_t kTextObjectFlags = 2048;
constexpr const char* kTextObjectsFile = "TextObjects.plist";

class RTextDrawerOwner;

class RTextDrawingObject : public RTextCompanion {
  public:
    // No text, no owner, no colour, centred.
    RTextDrawingObject();
    // From an item dictionary of an owner.
    RTextDrawingObject(const plat::ValueRef& item, RTextDrawerOwner* owner);
    RTextDrawingObject(const RTextDrawingObject& other);
    RTextDrawingObject& operator=(const RTextDrawingObject& other);
    ~RTextDrawingObject() override = default;

    virtual void SetOwner(RTextDrawerOwner* owner) { owner_ = owner; }
    // Keeps the owner; from the dictionary: the localised "text", the font
    // of "fontName", "fontSize" and "fontStyle" when all three are there
    // (else the owner's default font), "textAlignment", and the three state
    // colours of "colors" (all black unless it has at least three entries).
    virtual void Load(const plat::ValueRef& item, RTextDrawerOwner* owner);
    virtual void SetText(const tString& text) { text_ = text; }
    // The current colour becomes the normal one.
    virtual void SetColors(dcColor normal, dcColor second, dcColor third);
    virtual void SetFont(uint32_t font) { font_ = font; }
    virtual void SetTextRect(const dcRect& r) { rect_ = r; }
    virtual void SetTextOffset(int16_t h, int16_t v) { offset_ = {h, v}; }
    // 0 normal, 1 second, 2 third; others change nothing.
    virtual void SetColorState(int16_t state);
    // Nothing without text, colour or font; otherwise the text in its
    // rectangle moved by the offset, with the alignment, in the current
    // port, whose font and pen colour come back afterwards.
    void Draw() override;
    virtual RTextDrawerOwner* GetOwner() const { return owner_; }
    virtual dcColor GetNormalColor() const { return colors_[0]; }
    virtual dcColor GetSecondColor() const { return colors_[1]; }
    virtual dcColor GetThirdColor() const { return colors_[2]; }
    virtual bool HasNoText() const { return text_.isEmpty(); }
    virtual const dcRect& GetTextRect() const { return rect_; }
    virtual dcPoint GetTextOffset() const { return offset_; }

    uint32_t GetFont() const { return font_; }
    uint16_t GetAlignment() const { return alignment_; }
    dcColor GetCurrentColor() const { return current_; }
    const tString& GetText() const { return text_; }

    // What a stage object asks of its companion.
    void CopyStyle(const RTextCompanion& style) override;
    void SetText(const tString& text, RTextDrawerOwner* owner) override;
    void TakeRect(const dcRect& bounds) override { SetTextRect(bounds); }

  private:
    dcColor colors_[3] = {dcColorNone, dcColorNone, dcColorNone};
    dcColor current_ = dcColorNone;
    uint32_t font_ = 0;
    uint16_t alignment_ = kTextAlignCentred;
    tString text_;
    dcRect rect_{};
    dcPoint offset_{};
    RTextDrawerOwner* owner_ = nullptr;
};

class RTextDrawerOwner {
  public:
    // Reads the owner's dictionary and the default style from the main
    // bundle's "TextObjects.plist"; without the file, no default font and
    // centred texts.
    explicit RTextDrawerOwner(const char* name);
    RTextDrawerOwner(const RTextDrawerOwner&) = delete;
    RTextDrawerOwner& operator=(const RTextDrawerOwner&) = delete;
    // Ends the stage objects it made, then frees its fonts.
    virtual ~RTextDrawerOwner();

    // The font-table index, 0 for none.
    virtual uint32_t GetDefaultFont() const { return defaultFont_; }
    virtual const tString& GetName() const { return name_; }
    // The stage object of item `index` when it has a "scriptId": flags 2048,
    // that image, the item's text attached. None otherwise.
    virtual vObject* CreateTextObject(int32_t index);
    // Keeps a font made for an item, freed with the owner.
    virtual void AddFont(uint32_t font);
    // The item dictionary under the key, none when missing.
    virtual plat::ValueRef GetItemDictionary(const char* key) const;

    uint16_t GetDefaultAlignment() const { return defaultAlignment_; }
    const std::vector<int16_t>& StageObjects() const { return objects_; }

  private:
    std::vector<int16_t> objects_;
    std::vector<uint32_t> fonts_;
    uint32_t defaultFont_ = 0;
    uint16_t defaultAlignment_ = kTextAlignCentred;
    tString name_;
    plat::ValueRef dictionary_;
};

// Gives a stage object the text of an item dictionary of an owner.
void voAttachText(vObject* object, const plat::ValueRef& item, RTextDrawerOwner* owner);

// Makes the stage objects' text companions text drawing objects (start-up).
void InstallTextDrawingFactory();

} // namespace Pictorion
