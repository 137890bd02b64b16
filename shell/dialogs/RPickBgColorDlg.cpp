/*
 * Keeps a colour index that starts from the document's and follows each picked colour, and shows
 * it in a swatch drawn by a stage object. The drawing callback is static and receives just that
 * object, so a map from object id to dialog leads it back to the index. The slide show itself is
 * written to on OK alone.
 */
#include "shell/dialogs/RPickBgColorDlg.h"

#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "shell/dialogs/RDlgHost.h"
#include "shell/dialogs/SlideShowBackgroundColors.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <map>

namespace Pictorion {

namespace {

constexpr uint16_t kCopyMode = 0;

// The dialog whose swatch a stage object is.
std::map<int16_t, RPickBgColorDlg*>& swatches() {
    static std::map<int16_t, RPickBgColorDlg*> owners;
    return owners;
}

} // namespace

RPickBgColorDlg::RPickBgColorDlg(CListener* owner, uint32_t replyId)
    : RDlgBase(owner, replyId, "PickBkgColor") {}

RPickBgColorDlg::~RPickBgColorDlg() {
    if (!IsLayoutOpen() || !swatch_) return;
    // The entry is erased while swatch_ still holds the id, before voDelete is given the
    // variable's address. From then on drawSwatch finds no dialog for that id and returns.
    swatches().erase(swatch_);
    voDelete(&swatch_);
}

int16_t RPickBgColorDlg::Open(RSlideShowDocument* document) {
    if (RDlgBase::Open("RPickBgColorDlg", kDialogImage) != 0) return 1;
    document_ = document;
    colorIndex_ = document ? document->GetBackgroundColorIndex() : 0;
    vdGetImageRects(kSwatchImage, parts_, kMaxParts);
    swatchRect_ = parts_[0];
    swatch_ = voCreateWithCallback(kSwatchFlags, kSwatchImage, nullptr, nullptr, nullptr,
                                   &RPickBgColorDlg::drawSwatch);
    // A negative id means no object was created. It becomes 0, the value the destructor and
    // redrawSwatch take as "no swatch", and the dialog opens without one.
    if (swatch_ < 0) swatch_ = 0;
    if (swatch_) {
        swatches()[swatch_] = this;
        if (SpriteId()) voMoveRelativeById(swatch_, true, SpriteId());
    }
    vdInvalidateStage();
    vdScreenUpdate(true);
    return 0;
}

// Fills the swatch's rectangle with the colour of the index; an index
// outside the table draws nothing.
void RPickBgColorDlg::drawSwatch(vObject* sprite) {
    auto it = swatches().find(sprite->id);
    if (it == swatches().end()) return;
    const RPickBgColorDlg& self = *it->second;
    dcColor color = dcColorBlack;
    if (!SlideShowBackgroundColorAt(self.colorIndex_, &color)) return;
    const vdState* state = vdGetState();
    // The stage's port is preferred; the current port serves when there is no state or no stage
    // port.
    dcPort* port = state && state->stagePort ? dcPortAt(state->stagePort) : dcCurrentPort();
    if (port) port->fillRect(self.swatchRect_, color, kCopyMode);
}

void RPickBgColorDlg::redrawSwatch() {
    if (vObject* o = swatch_ ? voFindById(swatch_) : nullptr) {
        // The object is marked for drawing before the screen update below, so that the update can
        // show the new colour.
        o->restartPending = 1;
        o->needsDrawing = 1;
    }
    vdInvalidateRect(swatchRect_);
    vdScreenUpdate(true);
}

void RPickBgColorDlg::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId & 0x7FFFFFFF;
    switch (id) {
    case kMsgColorPicked:
        colorIndex_ = int16_t(message.value);
        redrawSwatch();
        return;
    case uint32_t(kDlgOK):
        // OK records itself and shares the ending with cancel. Cancel leaves answer_ at its
        // initial kDlgCancel, so the colour is not written.
        answer_ = kDlgOK;
        [[fallthrough]];
    case uint32_t(kDlgCancel):
        SetResult(answer_);
        if (answer_ == kDlgOK)
            if (RSlideShowDocument* show = DlgHost().CurrentSlideShow())
                show->SetBackgroundColor(colorIndex_);
        PostReply();
        return;
    default:
        RDlgBase::ListenToMessage(message, value);
    }
}

int16_t RPickBgColorDlg::KeyDown(wkxKeyWord key) {
    const uint8_t code = KeyWordCode(key);
    if (code == kKeyReturn) PressButton(kDlgOK);
    if (code == kKeyEscape) PressButton(kDlgCancel);
    return 1;
}

int16_t RPickBgColorDlg::TextInput(int8_t character, const uint16_t* text, uint8_t count) {
    const uint16_t c = text && count ? text[0] : uint8_t(character);
    if (c == kCharEnter || c == kKeyReturn) PressButton(kDlgOK);
    if (c == kKeyEscape) PressButton(kDlgCancel);
    return 1;
}

} // namespace Pictorion
