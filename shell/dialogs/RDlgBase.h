#pragma once
// The base of the program's own dialogs drawn as sprites on the main
// window's stage: a dialog picture from a layout content file, the buttons
// of its button resource 777 with their labels, and their hot spots. While
// a drawn dialog exists the program is in a modal state: it is the first
// input object and takes every key, text and mouse event, and the menus
// are disabled. Its answer reaches the owner as the reply message, with the
// dialog as data; the owner reads the result and deletes the dialog.

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/graphics/InterfaceServices.h"
#include "interface/buttons/RButton.h"
#include "interface/text/RTextDrawingObject.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Pictorion {

class RHotSpotList;

// The answers of the drawn dialogs: the ids of their buttons.
constexpr int16_t kDlgCancel = 1395;
constexpr int16_t kDlgOK = 1396;

// The keyboard's click on a button: every button of the array whose hot
// spot sends `id` gets a program press (button kind -1) two pixels right
// of and below its hot spot's top-left corner, then the release there.
void PressHotSpotButton(const RButtonArray& buttons, int16_t count, int16_t id);
// The same click on one button.
void PressButtonAt(RButton& button);
// Each distinct hot-spot list of the buttons, once, in button order.
void GiveToButtonLists(const RButtonArray& buttons, const std::function<void(RHotSpotList&)>& give);

class RDlgBase : public CListener, public RSender, public RInputObject, public RTextDrawerOwner {
  public:
    static constexpr uint32_t kSenderId = fourCC("dlgs");
    // What the dialog hears from itself: post the reply.
    static constexpr uint32_t kMsgPostReply = 1;
    // The modal brackets it sends the application.
    static constexpr uint32_t kMsgModalBegins = 5578;
    static constexpr uint32_t kMsgModalEnds = 5573;
    static constexpr int16_t kButtonResource = 777;
    static constexpr uint32_t kDialogSpriteFlags = 0x4C00031;
    static constexpr uint32_t kButtonSpriteFlags = 0xC08000;
    // Presses, movement and keys; idle too, so that the menus stay
    // disabled while the dialog is up.
    static constexpr uint32_t kInputMask =
        kInputMouseButtons | kInputMouseMoved | kInputKeys | kInputIdle;
    static constexpr int kMaxParts = 48;
    static constexpr size_t kLayoutNameSize = 256;
    // The keys the subclasses answer.
    static constexpr uint8_t kKeyReturn = 13;
    static constexpr uint8_t kKeyEscape = 27;
    static constexpr uint8_t kCharEnter = 3;

    // Answers 0 to take a name, non-zero to refuse it (the page name
    // dialog tells 1, a name in use, from the others).
    using NameCheck = std::function<int16_t(const char* name)>;

    // A reply id of 0 is posted as 1. Tells the application a modal state
    // begins and, on the paint zone, raises the easel's dialog-up flag.
    RDlgBase(CListener* owner, uint32_t replyId, const char* name);
    // Ends the modal state and gives back what was opened (only that).
    ~RDlgBase() override;

    // ---- the virtual operations ----
    void ListenToMessage(RMessage& message, int value) override;
    // The layout file of that name and its dialog picture: 0 when shown, 1
    // without a name or when the file cannot be opened.
    virtual int16_t Open(const char* layoutName, int16_t imageId);
    void Idle(uint32_t now) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    // Presses and releases the button whose hot spot sends the id.
    virtual void PressButton(int16_t id);
    int16_t KeyUp(wkxKeyWord key) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;
    // The buttons of resource 777 with their labels ("777/n"); their number.
    virtual int16_t LoadButtons();
    // The same from another button resource, labels "<resource>/n".
    int16_t LoadButtonsFrom(int16_t resource);
    // Return and Enter press OK, Escape cancel; every key is taken (1).
    int16_t PressAnswerKey(uint16_t key);
    // OK (the result becomes OK) or cancel: the reply posted; false for
    // any other message.
    bool PostAnswer(uint32_t message);
    // The button whose state-0 image is the id, -1 when none.
    virtual int16_t FindButtonIndex(int16_t bitmapId) const;

    // ---- state ----
    CListener* Owner() const { return owner_; }
    uint32_t ReplyId() const { return replyId_; }
    int16_t Result() const { return result_; }
    void SetResult(int16_t result) { result_ = result; }
    bool IsLayoutOpen() const { return layoutClosed_ == 0; }
    const char* LayoutName() const { return layoutName_; }
    int16_t ImageId() const { return imageId_; }
    const dcRect& PartRect(int n) const;
    int16_t SpriteId() const { return sprite_; }
    RHotSpotList* HotSpots() const { return hotSpots_.get(); }
    const RButtonArray& Buttons() const { return buttons_; }
    int16_t ButtonCount() const { return buttonCount_; }
    // The name check the name dialogs run (by default: none refused).
    int16_t CheckName(const char* name) const { return nameCheck_ ? nameCheck_(name) : 0; }
    void SetNameCheck(NameCheck check) { nameCheck_ = std::move(check); }

  protected:
    // Posts the reply id to the owner through the queue, the dialog as data.
    void PostReply();
    // Delivers it to the owner's handler at once.
    void DeliverReply();
    // The subclasses' own text.
    char* ShortText() { return shortText_; }
    char* LongText() { return longText_; }

  private:
    CListener* owner_;
    uint32_t replyId_;
    int16_t result_ = kDlgCancel;
    char layoutName_[kLayoutNameSize] = {};
    int16_t layoutClosed_ = 1;
    int16_t imageId_ = 0;
    bool imageLoaded_ = false;
    dcRect parts_[kMaxParts] = {};
    int16_t sprite_ = 0;
    std::unique_ptr<RHotSpotList> hotSpots_;
    RButtonArray buttons_;
    int16_t buttonCount_ = 0;
    NameCheck nameCheck_;
    char shortText_[32] = {};
    char longText_[512] = {};
};

} // namespace Pictorion
