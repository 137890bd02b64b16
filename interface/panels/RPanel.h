#pragma once
// A panel beside the easel's canvas: its own buttons, hot spots and content
// file, an optional frame maker for editing page objects while it is up,
// and saved settings. The easel owns the current panel and calls its hooks
// when pages change, when it comes back into view and when its mode
// changes.

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/text/tString.h"
#include "interface/modules/IEaselView.h"
#include "interface/modules/RScreenParts.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

// Two program-wide values that every library panel answers (its
// operations 48 and 49); the easel sets 40 and 39 before it builds the
// animations panel.
void SetLibraryPanelValues(int16_t first, int16_t second);
int16_t LibraryPanelValue(int which);

class RPanel : public RSender, public CListener, public RInputObject {
  public:
    // Event mask of the frame maker.
    static constexpr uint32_t kFrameMakerMask = 7;

    RPanel(IEaselView* easel, uint32_t senderId);
    // The frame maker; the buttons (last first); the hot-spot list; the
    // panel's sprite; its content file when it has a name; then the bases.
    ~RPanel() override;

    void ListenToMessage(RMessage& message, int value) override;

    // Makes the hot-spot list and opens the content file of the name (its
    // answer is not used). Answers 0.
    virtual int16_t Open();
    // With a hot-spot list, on restarts the hovered item's hover and off ends
    // it and deletes the hover sprites; then stores the value.
    virtual void SetEnabled(int16_t value);
    virtual int16_t IsEnabled();
    // A frame maker owned by the panel, registered for input.
    virtual void CreateFrameMaker();
    // 1 when there was one to delete, else 0.
    virtual int16_t DeleteFrameMaker();
    virtual int16_t EndObjectEdit();
    virtual RPanel* GetSubPanel();
    virtual void ReloadContent();
    virtual void ReleaseContent();
    virtual void UpdateButtonStates();
    // LoadButtonsInto the panel's own buttons.
    virtual int16_t LoadButtons(int16_t id);
    // The buttons of button resource `id`, each drawn, into the results
    // given (either may be NULL). 1 when there are none, and nothing is
    // written.
    virtual int16_t LoadButtonsInto(int16_t id, RButtonArray* buttons, int16_t* count);
    virtual int16_t RestoreSettings();
    virtual int16_t SaveSettings();
    // The index of the first button whose state-0 image is the id, else -1.
    virtual int16_t FindButton(int16_t bitmapId);

    // ---- what the easel asks of a panel of a given kind ----
    // The panel's kind (the easel's type tests); a library panel offers the
    // items of an art library of one content type.
    virtual RToolPanelKind Kind() const { return RToolPanelKind::None; }
    virtual bool IsLibraryPanel() const { return false; }
    // A library panel's content type (operation 23).
    virtual void OpenWithContentType(uint32_t /*type*/) {}
    // The sound panel: recording, or a recording pending; the deferral of
    // a message until the recording ends; finishing a recording; deleting
    // the preview sound (true when there was one); its button state.
    virtual bool IsRecordingOrPending() { return false; }
    virtual void DeferMessage(RMessage& /*message*/) {}
    virtual void FinishRecording() {}
    virtual bool DeletePreviewSound() { return false; }
    virtual void UpdateSoundButtons() {}
    // The cut-and-move panel: its pending cut shape is dropped; value 1
    // after the canvas has placed a library item.
    virtual void CancelPendingCut(int16_t /*value*/) {}
    // The text panel's command operation (26).
    virtual int16_t TextCommand(RMessage& /*message*/) { return 0; }
    // The panel that is a sub-panel of this one and sprays ("scht", sent
    // with its current value).
    virtual bool IsSpraySubPanel() const { return false; }
    virtual int16_t CurrentValue() const { return 0; }
    // A tool panel's canvas: the rectangle its tools are bound to.
    virtual void SetCanvasRect(const dcRect& rect) { canvasRect_ = rect; }
    const dcRect& CanvasRect() const { return canvasRect_; }

    IEaselView* Easel() const { return easel_; }
    RHotSpotList* HotSpotList() const { return hotSpots_.get(); }
    RFrameMaker* FrameMaker() const { return frameMaker_.get(); }
    const tString& Name() const { return name_; }
    int16_t ButtonCount() const { return buttonCount_; }
    RButton* Button(int16_t index) const;
    int16_t PanelId() const { return panelId_; }
    bool IsOpened() const { return opened_ != 0; }
    int16_t SpriteId() const { return spriteId_; }
    int16_t EditedObjectIndex() const { return editedIndex_; }

  protected:
    void SetName(const char* name) { name_.assign(name ? name : ""); }
    void SetPanelId(int16_t id) { panelId_ = id; }
    void SetSpriteId(int16_t id) { spriteId_ = id; }
    void SetEditedObjectIndex(int16_t index) { editedIndex_ = index; }
    RButtonArray& Buttons() { return buttons_; }

  private:
    RButtonArray buttons_;
    std::unique_ptr<RHotSpotList> hotSpots_;
    std::unique_ptr<RFrameMaker> frameMaker_;
    tString name_;
    int16_t buttonCount_ = 0;
    IEaselView* easel_;
    int16_t panelId_ = -1;
    int16_t enabled_ = 1;
    int16_t opened_ = 0;
    int16_t spriteId_ = 0;
    int16_t editedIndex_ = -1;
    dcRect canvasRect_{};
    // Buttons loaded for nobody (LoadButtonsInto without an array): kept
    // on the stage until the panel goes.
    std::vector<RButtonArray> unclaimed_;
};

} // namespace Pictorion
