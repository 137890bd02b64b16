#pragma once
// Pictorion::RPronounceDlg: the drawn dialog in which a child teaches the
// speech how to say a word. Two one-line fields, the word and the word
// written the way it sounds; a listen button beside each asks the owner to
// read it (249: the word, 251: how it sounds; a text block from memAllocPtr
// the owner frees, its length as value), Save keeps the pair in the user's
// pronunciation dictionary and empties both fields for the next word, Done
// closes (the reply, the dialog as data: the owner deletes it). Every press
// in the dialog tells the owner 252 (stop reading). While the owner reads,
// the two listen buttons are spent; it tells the dialog 250 when the
// reading ended, and a press, which stops it, makes them ready too.

#include "documents/clipboard/ClipNode.h"
#include "shell/dialogs/RDlgBase.h"
#include "shell/dialogs/RDlgTextField.h"

#include <cstdint>
#include <string>

namespace Pictorion {

// What the text panel knows of the dialog.
class IPronounceDlg {
  public:
    static constexpr uint32_t kReadingEndedMessage = 250;

    virtual ~IPronounceDlg() = default;
    // 0 when it opened, 1 when its layout cannot be opened.
    virtual int16_t Open() = 0;
    // Messages from its owner (250).
    virtual void Tell(uint32_t message) = 0;
};

class RPronounceDlg final : public RDlgBase, public ClipNode, public IPronounceDlg {
  public:
    static constexpr uint32_t kClipTextType = fourCC("TXTt");
    static constexpr uint32_t kDefaultReply = 1395;
    static constexpr int16_t kDialogImage = 6500;
    static constexpr int16_t kWordImage = 6517;
    static constexpr int16_t kSoundImage = 6518;
    static constexpr int16_t kSave = 1801;
    static constexpr int16_t kHearWord = 1802;
    static constexpr int16_t kHearSound = 1803;
    static constexpr uint32_t kMsgSayWord = 249;
    static constexpr uint32_t kMsgSaySound = 251;
    static constexpr uint32_t kMsgPressed = 252;
    static constexpr uint16_t kMaxCharacters = 20;
    static constexpr int16_t kRaise = 4;
    static constexpr int16_t kDescent = 20;
    static constexpr int16_t kNoFocus = -1;
    static constexpr uint8_t kKeyTab = 9;

    // A reply id of 0 is posted as 1395.
    RPronounceDlg(CListener* owner, uint32_t replyId);
    ~RPronounceDlg() override;

    // Layout "RPronounceDlg": the dialog, its buttons and both fields
    // empty, the word field focused. 0, or 1 when the layout cannot be
    // opened.
    int16_t Open() override;
    using RDlgBase::Open;
    void Tell(uint32_t message) override;

    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    int16_t KeyUp(wkxKeyWord key) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;
    void Idle(uint32_t now) override;
    void Activate(int16_t active) override;

    // ---- the Edit menu, on the focused field ----
    void Cut() override;
    void Copy() override;
    int16_t CanPaste() override;
    void Paste() override;
    void SelectAll() override;

    // ---- state ----
    // kWordImage, kSoundImage or kNoFocus.
    int16_t Focus() const { return focus_; }
    voTextEdit* WordField() const { return word_.Field(); }
    voTextEdit* SoundField() const { return sound_.Field(); }

  private:
    RDlgTextField& focused() { return focus_ == kSoundImage ? sound_ : word_; }
    RDlgTextField& unfocused() { return focus_ == kSoundImage ? word_ : sound_; }
    void setFocus(int16_t focus);
    void switchFocus();
    void save();
    void hear(RDlgTextField& field, uint32_t reply);
    void listenButtonsReady();
    void buttonEvent(int16_t index, int16_t event);
    void send(uint32_t message);

    RDlgTextField word_;
    RDlgTextField sound_;
    int16_t focus_ = kNoFocus;
    bool undoPushed_ = false;
    std::string wordText_;
    std::string soundText_;
};

} // namespace Pictorion
