#include "panels/RTextPanel.h"

#include "audio/RAppleSpeechHandler.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RTextEditorService.h"
#include "documents/pages/RTextPageObject.h"
#include "documents/DocumentServices.h"
#include "documents/undo/AddRemoveObjectUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcText.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/windows/wkxPacked.h"
#include "interface/buttons/RButton.h"
#include "interface/hotspots/RSpriteLinks.h"
#include "interface/modules/RScreenParts.h"
#include "interface/pickers/PaintColour.h"
#include "painting/manager/RToolMgr.h"
#include "painting/tools/RText.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/RStandInToolPanel.h"
#include "paintzone/frames/REditFrameMaker.h"
#include "paintzone/frames/RTextEditFrame.h"
#include "platform/core/Log.h"
#include "text/fonts/FontMenuLoader.h"
#include "text/fonts/RFontPopup.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Pictorion {

namespace {

RTextPanel* gCurrent = nullptr;
// The undo action of a text placed on the page.
constexpr uint32_t kPlaceTextAction = fourCC("pAdd");

dcPoint unpackStagePoint(int32_t point) {
    return wkxUnpackPoint(uint32_t(point));
}

dcRect canvasRect() {
    RPaintZoneServices* s = GetPaintZoneServices();
    return s ? s->GetCanvasRect() : dcRect{};
}

RPageData* currentPageData() {
    RPage* page = PaintZoneCurrentPage();
    return page ? page->GetPageData() : nullptr;
}

} // namespace

RTextPanel* RTextPanel::Current() {
    return gCurrent;
}

uint16_t RTextPanel::NextSize(uint16_t size, bool larger) {
    if (larger) {
        for (uint16_t s : kSizes)
            if (s > size) return s;
        return std::max(size, kSizes.back());
    }
    for (auto it = kSizes.rbegin(); it != kSizes.rend(); ++it)
        if (*it < size) return *it;
    return std::min(size, kSizes.front());
}

RTextPanel::RTextPanel(IEaselView* easel, RToolMgr* manager)
    : RPanel(easel, kSenderId), ClipNode({kTextObjectType}), manager_(manager) {
    SetName(kContent);
    tString font;
    GetLocalizedString(font, kStringTable, kDefaultFontKey);
    const char* name = font.isEmpty() ? "Andika" : font.cString();
    std::strncpy(style_.fontName, name, sizeof style_.fontName - 1);
    style_.size = kStartSize;
    style_.color = GetCurrentColour();
}

RTextPanel::~RTextPanel() {
    if (speaking_) StopSpeaking();
    endEditing();
    if (auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker())) maker->EndEdit();
    // The manager gives the tool back before the tool goes.
    toolHolder_.reset();
    DestroyButtons(Buttons());
    DeleteSprite(&card_);
    if (animationLoaded_) vdAnimUnload(kAnimation);
    Unregister();
    if (gCurrent == this) gCurrent = nullptr;
}

int16_t RTextPanel::Open() {
    RPanel::Open();
    if (vdAnimLoad(kAnimation, kImageCount, 0, false, -1) >= 0) animationLoaded_ = 1;
    card_ = voCreate(kCardFlags, kAnimation, nullptr);
    if (!LiveSprite(card_)) card_ = 0;
    LoadButtons(kButtonSet);
    gCurrent = this;

    CreateFrameMaker();
    if (auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker())) {
        // The frames of the page's texts, none edited until the child
        // presses on one.
        maker->BuildFrames(kTextObjectType);
        maker->EndEdit();
    }
    // In front of the frame maker: the edited text takes the keys first.
    Register(kInputMouseButtons | kInputMouseMoved | kInputKeys | kInputIdle);

    auto tool = std::make_unique<RText>();
    tool->AddListener(this);
    tool_ = tool.get();
    toolHolder_ = std::make_unique<RStandInToolPanel>(manager_, std::move(tool),
                                                      StageCanvasPort(), canvasRect());
    showFaceButtons();
    showJustificationButtons();
    plat::logf(plat::LogLevel::Info, "text panel: open");
    return 0;
}

// ---- the edited text ----

RTextEditFrame* RTextPanel::editFrame() const {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    return maker ? dynamic_cast<RTextEditFrame*>(maker->GetEditFrame()) : nullptr;
}

RTextPageObject* RTextPanel::EditedText() const {
    RTextEditFrame* frame = editFrame();
    return frame ? frame->Text() : nullptr;
}

Editor* RTextPanel::EditedEditor() const {
    RTextPageObject* text = EditedText();
    return text ? dynamic_cast<Editor*>(text->GetEditor()) : nullptr;
}

RTextPageObject* RTextPanel::textAt(dcPoint p) const {
    RPageData* data = currentPageData();
    if (!data) return nullptr;
    RTextPageObject* found = nullptr;
    // The topmost text whose rectangle holds the point.
    for (size_t i = 0; i < data->ObjectCount(); ++i) {
        auto* text = dynamic_cast<RTextPageObject*>(data->ObjectAt(i));
        if (!text || text->IsRemoved() || !text->GetEditor()) continue;
        if (rectContainsPoint(text->GetEditor()->GetTextRect(), p)) found = text;
    }
    return found;
}

void RTextPanel::endEditing() {
    RTextPageObject* text = EditedText();
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    if (!text || !maker) return;
    RPageTextEditor* editor = text->GetEditor();
    if (text == newText_ && !newTextRecorded_ && editor && editor->GetTextLength() == 0) {
        // Nothing was written: the new text goes as if it had never been.
        maker->RemoveCurrent();
        if (RPageData* data = currentPageData()) data->RemoveObject(kTextObjectType, text, 1);
        newText_ = nullptr;
        return;
    }
    text->SyncFromEditor();
    maker->EndEdit();
}

void RTextPanel::edit(RTextPageObject* text) {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    if (!maker || EditedText() == text) return;
    endEditing();
    for (size_t i = 0; i < maker->FrameCount(); ++i)
        if (maker->FrameAt(i)->Object() == text) {
            maker->BeginEdit(int32_t(i));
            break;
        }
    if (EditedText() != text) maker->AddFrame(text, true);
    if (RPageData* data = currentPageData()) data->SetEditedTextObject(text);
    if (Editor* editor = EditedEditor()) justification_ = editor->Justification();
    showFaceButtons();
    showJustificationButtons();
}

void RTextPanel::PressAt(dcPoint p) {
    const dcRect canvas = canvasRect();
    if (!rectContainsPoint(canvas, p)) return;
    if (RTextPageObject* text = textAt(p)) {
        plat::logf(plat::LogLevel::Info, "text panel: press on a text at %d %d (%d, %d)",
                   p.x - canvas.left, p.y - canvas.top, int(doubleClick_), int(tripleClick_));
        edit(text);
        Editor* editor = EditedEditor();
        if (!editor) return;
        if (tripleClick_)
            editor->SelectParagraphAt(p);
        else if (doubleClick_)
            editor->SelectWordAt(p);
        else
            editor->Click(p);
        dragging_ = true;
        showFaceButtons();
        return;
    }
    endEditing();
    CreateTextAt(p);
}

int16_t RTextPanel::lineHeightOf(const tTextStyle& style) const {
    const uint32_t font = dcNewFont(style.fontName, int16_t(style.size), style.face);
    const int32_t was = font ? dcSetFont(font) : -1;
    dcFontInfo info{};
    const bool measured = font && dcGetFontInfo(&info) == 0;
    if (was >= 0) dcSetFont(uint32_t(was));
    if (font) dcDisposeFont(font);
    if (!measured) return int16_t(style.size * 3 / 2);
    // The editor's canvas lines are 1.2 font heights apart.
    return int16_t(int(info.lineHeight * 1.2 + info.descent + 5));
}

RTextPageObject* RTextPanel::CreateTextAt(dcPoint p) {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    RPageData* data = currentPageData();
    if (!maker || !data || !GetTextEditorService()) return nullptr;
    const dcRect canvas = canvasRect();
    const int16_t right = int16_t(canvas.right - kCanvasMargin);
    const int16_t bottom = int16_t(canvas.bottom - kCanvasMargin);
    const int16_t line = lineHeightOf(style_);
    dcRect r{};
    r.left = std::max<int16_t>(canvas.left, std::min<int16_t>(p.x, int16_t(right - kMinimumWidth)));
    r.right = right;
    r.top = std::max<int16_t>(canvas.top, std::min<int16_t>(p.y, int16_t(bottom - line)));
    r.bottom = int16_t(r.top + line);

    auto* text = new RTextPageObject(kTextObjectType, data->NextObjectId(kTextObjectType));
    text->SetOwner(data);
    text->BuildRecord(r, style_.color, ToObjectStyle(style_), style_.face, int16_t(style_.size),
                      justification_, "", 0);
    data->AppendObject(text);
    text->CreateRuntime(1);
    text->SetBounds(r);
    newText_ = text;
    newTextRecorded_ = false;
    maker->AddFrame(text, true);
    data->SetEditedTextObject(text);
    if (Editor* editor = EditedEditor()) editor->SetSelection(0, 0);
    plat::logf(plat::LogLevel::Info, "text panel: new text at %d %d, %d x %d", r.left - canvas.left,
               r.top - canvas.top, r.right - r.left, r.bottom - r.top);
    return text;
}

namespace {

// Part of the step that placed a text: the text panel lets go of the text's
// frame before an undo takes the text off the page.
class LetGoOfTextRecord : public UndoRecord {
  public:
    explicit LetGoOfTextRecord(RTextPageObject* text) : text_(text) {}
    int16_t Apply() override {
        if (RTextPanel* panel = RTextPanel::Current()) panel->LetGoOf(text_);
        return 0;
    }

  private:
    RTextPageObject* text_;
};

} // namespace

void RTextPanel::LetGoOf(RTextPageObject* text) {
    auto* maker = dynamic_cast<REditFrameMaker*>(FrameMaker());
    if (!maker || !text) return;
    if (EditedText() != text)
        for (size_t i = 0; i < maker->FrameCount(); ++i)
            if (maker->FrameAt(i)->Object() == text) {
                maker->BeginEdit(int32_t(i));
                break;
            }
    if (EditedText() == text) maker->RemoveCurrent();
    if (newText_ == text) newText_ = nullptr;
}

void RTextPanel::TakeFirstTextStep(std::unique_ptr<UndoRecord> typing) {
    UndoManager* undo = GetUndoManager();
    RPageData* data = currentPageData();
    if (!undo || !typing) return;
    RTextPageObject* text = EditedText();
    if (!text || text != newText_ || newTextRecorded_ || !data) {
        undo->AddRecord(std::move(typing));
        return;
    }
    auto step = std::make_unique<CompositeUndoRecord>();
    step->AddRecord(std::make_unique<AddRemoveObjectUndoRecord>(data, text, kPlaceTextAction));
    step->AddRecord(std::make_unique<LetGoOfTextRecord>(text));
    step->AddRecord(std::move(typing));
    newTextRecorded_ = true;
    undo->AddRecord(std::move(step));
    plat::logf(plat::LogLevel::Info, "text panel: the new text's first step");
}

// ---- styles ----

void RTextPanel::applyAttribute(uint16_t code, const StyleValue& value) {
    Editor* editor = EditedEditor();
    if (!editor) return;
    editor->SetStyleAttributes(&code, &value, 1, true, true, true, nullptr);
    followGrowth();
}

void RTextPanel::followGrowth() {
    Editor* editor = EditedEditor();
    RTextEditFrame* frame = editFrame();
    if (editor && frame && editor->Grew()) frame->AfterAttach();
}

void RTextPanel::ToggleFace(uint8_t bit) {
    bool on = !(style_.face & bit);
    if (Editor* editor = EditedEditor(); editor && editor->SelectionStart() != editor->SelectionEnd()) {
        tTextStyle now;
        editor->GetSelectionStyle(&now);
        on = !(now.face & bit);
    }
    style_.face = uint8_t(on ? style_.face | bit : style_.face & ~bit);
    StyleValue v;
    v.on = on ? 1 : 0;
    applyAttribute(bit == 1 ? kStyleBoldCode : bit == 2 ? kStyleItalicCode : kStyleUnderlineCode, v);
    showFaceButtons();
    plat::logf(plat::LogLevel::Info, "text panel: face %u %s", unsigned(bit), on ? "on" : "off");
}

void RTextPanel::StepSize(bool larger) {
    uint16_t size = style_.size;
    if (Editor* editor = EditedEditor(); editor && editor->SelectionStart() != editor->SelectionEnd()) {
        tTextStyle now;
        editor->GetSelectionStyle(&now);
        if (now.size) size = now.size;
    }
    style_.size = NextSize(size, larger);
    StyleValue v;
    v.size = style_.size;
    applyAttribute(kStyleSizeCode, v);
    plat::logf(plat::LogLevel::Info, "text panel: size %u", unsigned(style_.size));
}

void RTextPanel::SetColour(dcColor colour) {
    style_.color = colour;
    StyleValue v;
    v.rgb[0] = uint16_t(dcColorRed(colour) * 257);
    v.rgb[1] = uint16_t(dcColorGreen(colour) * 257);
    v.rgb[2] = uint16_t(dcColorBlue(colour) * 257);
    applyAttribute(kStyleColorCode, v);
    plat::logf(plat::LogLevel::Info, "text panel: colour %02x%02x%02x", dcColorRed(colour),
               dcColorGreen(colour), dcColorBlue(colour));
}

void RTextPanel::ShowFontMenu() {
    const int16_t at = FindButton(kFontButton);
    RButton* button = at >= 0 ? Button(at) : nullptr;
    if (!button) return;
    if (!fontPopup_) {
        fontPopup_ = std::make_unique<RFontPopup>(this);
        fontPopup_->Setup(kFontChosenMessage, button->Rect());
    }
    // The font of the selection (or of the next typed characters) checked.
    std::string family = style_.fontName;
    if (Editor* editor = EditedEditor(); editor && editor->GetTextLength() > 0) {
        tTextStyle now;
        editor->GetSelectionStyle(&now);
        if (now.fontName[0]) family = now.fontName;
    }
    const std::vector<FontRecord> fonts = FontMenuLoader::SharedInstance().CurrentList();
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].name == family) fontPopup_->SetCurrentItem(int16_t(i));
    plat::logf(plat::LogLevel::Info, "text panel: font menu (%zu fonts)", fonts.size());
    fontPopup_->PopUp();
}

void RTextPanel::SetFont(uint32_t fontID, const std::string& family) {
    std::snprintf(style_.fontName, sizeof style_.fontName, "%s", family.c_str());
    style_.fontID = fontID;
    StyleValue v;
    v.fontId = fontID;
    applyAttribute(kStyleFontIdCode, v);
    // Another face may keep the text's size: the frame shows it anew.
    if (RTextEditFrame* frame = editFrame()) frame->AfterAttach();
    tTextStyle now;
    if (Editor* editor = EditedEditor()) editor->GetSelectionStyle(&now);
    plat::logf(plat::LogLevel::Info, "text panel: font %s (the selection's %s)", family.c_str(),
               now.fontName);
}

void RTextPanel::showFaceButtons() {
    uint8_t face = style_.face;
    if (Editor* editor = EditedEditor(); editor && editor->GetTextLength() > 0 &&
                                         editor->SelectionStart() != editor->SelectionEnd()) {
        tTextStyle now;
        editor->GetSelectionStyle(&now);
        face = now.face;
    }
    const struct {
        int16_t image;
        uint8_t bit;
    } buttons[] = {{kBoldButton, 1}, {kItalicButton, 2}, {kUnderlineButton, 4}};
    for (const auto& b : buttons) showButtonOn(b.image, face & b.bit);
}

void RTextPanel::showButtonOn(int16_t image, bool on) {
    const int16_t at = FindButton(image);
    if (RButton* button = at >= 0 ? Button(at) : nullptr)
        if (on != (button->State() == RButton::kSelected))
            button->OnHotSpotEvent(on ? RButton::kEventSelect : RButton::kEventClear, 1);
}

void RTextPanel::showJustificationButtons() {
    showButtonOn(kLeftButton, justification_ == kJustifyLeft);
    showButtonOn(kCentreButton, justification_ == kJustifyCentre);
    showButtonOn(kRightButton, justification_ == kJustifyRight);
}

void RTextPanel::showReadAloudButton() {
    showButtonOn(kReadAloudButton, speaking_);
}

void RTextPanel::SetJustification(int16_t justification) {
    justification_ = std::clamp<int16_t>(justification, kJustifyLeft, kJustifyRight);
    if (Editor* editor = EditedEditor(); editor && editor->Justification() != justification_) {
        editor->SetJustification(justification_, true, true);
        // The lines move inside the frame: the frame shows the text anew.
        if (RTextEditFrame* frame = editFrame()) frame->AfterAttach();
    }
    showJustificationButtons();
    plat::logf(plat::LogLevel::Info, "text panel: justification %d", int(justification_));
}

void RTextPanel::ReadAloud() {
    if (speaking_) return StopSpeaking();
    RAppleSpeechHandler* speech = RAppleSpeechHandler::Get();
    Editor* editor = EditedEditor();
    const std::string text = editor ? editor->TextUTF8() : std::string();
    if (!speech || text.empty()) {
        showReadAloudButton();
        return;
    }
    speech->Stop();
    // The speech's end comes back through the easel (5593); play mode, if
    // any, goes on.
    if (speech->Speak(text.data(), int32_t(text.size()), 1, 0, 1, 1, nullptr) != 0) {
        showReadAloudButton();
        return;
    }
    speaking_ = true;
    showReadAloudButton();
    plat::logf(plat::LogLevel::Info, "text panel: reading %zu bytes", text.size());
}

void RTextPanel::StopSpeaking() {
    const bool was = speaking_;
    speaking_ = false;
    if (RAppleSpeechHandler::Exists())
        if (RAppleSpeechHandler* speech = RAppleSpeechHandler::Get(); speech && speech->IsSpeaking())
            speech->Stop();
    showReadAloudButton();
    if (was) plat::logf(plat::LogLevel::Info, "text panel: reading stopped");
}

int16_t RTextPanel::TextCommand(RMessage& message) {
    if (message.messageId == kSpeechEndedMessage && speaking_) {
        StopSpeaking();
        return 1;
    }
    return 0;
}


// ---- messages ----

void RTextPanel::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId) {
    case RText::kClickedMessage: {
        const auto data = uint32_t(reinterpret_cast<uintptr_t>(message.data));
        PressAt({int16_t(data >> 16), int16_t(data & 0xFFFF)});
        return;
    }
    case kBoldMessage:
        return ToggleFace(1);
    case kItalicMessage:
        return ToggleFace(2);
    case kUnderlineMessage:
        return ToggleFace(4);
    case kLargerMessage:
        return StepSize(true);
    case kSmallerMessage:
        return StepSize(false);
    case kColourMessage:
        if (message.data) SetColour(*static_cast<const dcColor*>(message.data));
        return;
    case kFontMessage:
        return ShowFontMenu();
    case kLeftMessage:
        return SetJustification(kJustifyLeft);
    case kCentreMessage:
        return SetJustification(kJustifyCentre);
    case kRightMessage:
        return SetJustification(kJustifyRight);
    case kReadAloudMessage:
        return ReadAloud();
    case kFontChosenMessage:
        if (fontPopup_ && message.data == static_cast<RPopup*>(fontPopup_.get())) {
            const std::vector<FontRecord> fonts = FontMenuLoader::SharedInstance().CurrentList();
            const int16_t index = message.value;
            if (index >= 0 && size_t(index) < fonts.size())
                SetFont(fonts[size_t(index)].fontID, fonts[size_t(index)].name);
        }
        return;
    default:
        break;
    }
    RPanel::ListenToMessage(message, value);
}

// ---- input ----

int16_t RTextPanel::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                     int32_t tripleClick) {
    doubleClick_ = button == 0 ? doubleClick : 0;
    tripleClick_ = button == 0 ? tripleClick : 0;
    dragging_ = false;
    if (speaking_ && rectContainsPoint(canvasRect(), unpackStagePoint(point))) {
        // While reading, a press on the canvas only stops the reading.
        StopSpeaking();
        return 1;
    }
    // A press on a text is the panel's before the text's hot spot takes
    // it; the frame's corner handles stay the frame's. Elsewhere the press
    // goes on to the text tool, which reports it (235).
    const dcPoint p = unpackStagePoint(point);
    if (!rectContainsPoint(canvasRect(), p) || !textAt(p)) return 0;
    if (button != 0) {
        // A right-click on a text: its spelling menu.
        if (RTextPageObject* text = textAt(p); text && text != EditedText()) edit(text);
        if (Editor* editor = EditedEditor()) editor->ContextClick(p);
        return 1;
    }
    if (RTextPageObject* edited = EditedText(); edited && edited->GetEditor()) {
        const dcRect r = edited->GetEditor()->GetTextRect();
        for (dcPoint corner : {dcPoint{r.left, r.top}, dcPoint{r.right, r.top},
                               dcPoint{r.left, r.bottom}, dcPoint{r.right, r.bottom}})
            if (std::abs(p.x - corner.x) <= kHandleReach && std::abs(p.y - corner.y) <= kHandleReach)
                return 0;
    }
    PressAt(p);
    return 1;
}

int16_t RTextPanel::MouseUp(int16_t, int32_t) {
    if (dragging_)
        if (Editor* editor = EditedEditor()) {
            editor->MouseUp();
            showFaceButtons();
        }
    dragging_ = false;
    return 0;
}

int16_t RTextPanel::MouseMoved(int16_t, int32_t point) {
    if (dragging_)
        if (Editor* editor = EditedEditor()) editor->MouseDrag(unpackStagePoint(point));
    return 0;
}

int16_t RTextPanel::KeyDown(wkxKeyWord key) {
    Editor* editor = EditedEditor();
    if (!editor) return 0;
    const uint8_t code = KeyWordCode(key), mods = KeyWordModifiers(key);
    if (mods & kwkxModCommand) {
        if (mods & (kwkxModShift | kwkxModOption | kwkxModControl)) return 0;
        switch (code) {
        case 'B':
            ToggleFace(1);
            return 1;
        case 'I':
            ToggleFace(2);
            return 1;
        case 'U':
            ToggleFace(4);
            return 1;
        case kwkxKeyLeft:
        case kwkxKeyRight:
        case kwkxKeyUp:
        case kwkxKeyDown:
            // To the line's or the text's ends.
            editor->InsertChar(key);
            showFaceButtons();
            return 1;
        default:
            return 0;
        }
    }
    keyTyped_ = 0;
    switch (code) {
    case kwkxKeyBackspace:
    case kwkxKeyDelete:
    case kwkxKeyLeft:
    case kwkxKeyRight:
    case kwkxKeyUp:
    case kwkxKeyDown:
    case kwkxKeyHome:
    case kwkxKeyEnd:
    case kwkxKeyReturn:
        editor->InsertChar(key);
        followGrowth();
        return 1;
    default:
        break;
    }
    // A key of a plain character types it; other characters come as text.
    const uint8_t character = KeyWordCharacter(key);
    if (character < 32 || character >= 127) return 0;
    editor->InsertChar(key);
    keyTyped_ = character;
    followGrowth();
    return 1;
}

int16_t RTextPanel::TextInput(int8_t, const uint16_t* text, uint8_t count) {
    Editor* editor = EditedEditor();
    if (!editor || !text || count == 0) return 0;
    const uint16_t typed = std::exchange(keyTyped_, uint16_t(0));
    // Control characters are the editing keys', which KeyDown took; the
    // text of a key KeyDown typed is there already.
    if (text[0] < 32 || text[0] == 127 || (text[0] >= 0xF700 && text[0] <= 0xF8FF)) return 1;
    if (count == 1 && text[0] == typed) return 1;
    editor->KeyDown(reinterpret_cast<const char16_t*>(text), count);
    followGrowth();
    return 1;
}

void RTextPanel::Idle(uint32_t) {
    if (Editor* editor = EditedEditor()) editor->Idle();
}

// ---- the clip node ----

void RTextPanel::Copy() {
    if (Editor* editor = EditedEditor()) editor->Copy();
}

void RTextPanel::Cut() {
    if (Editor* editor = EditedEditor()) {
        editor->Cut();
        followGrowth();
    }
}

void RTextPanel::Paste() {
    if (Editor* editor = EditedEditor()) {
        editor->Paste();
        followGrowth();
    }
}

int16_t RTextPanel::CanPaste() {
    return EditedEditor() ? 1 : 0;
}

void RTextPanel::SelectAll() {
    if (Editor* editor = EditedEditor()) {
        editor->SelectAll();
        showFaceButtons();
    }
}

} // namespace Pictorion
