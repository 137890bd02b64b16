#pragma once
// Warnings that ask the child to confirm an action, chosen by a warning id:
// the question is the program's alert with a text of the table
// "RDlgWarnings", and its answer becomes one of the dialog's button ids,
// sent to the owner as the reply.

#include "shell/dialogs/RDlgBase.h"

#include <string>
#include <vector>

namespace Pictorion {

// What a dialog holding a typed name offers the warnings (the enter-name
// dialog is one): the name, UTF-8, empty when none.
class RNameHolder {
  public:
    virtual ~RNameHolder() = default;
    virtual std::string HeldName() const = 0;
};

class RDlgWarnings : public RDlgBase {
  public:
    // Confirm for the warnings other than 7535, 7537 and 7541, and the other answer.
    static constexpr int16_t kConfirm = 1702;
    static constexpr int16_t kAlternative = 1703;
    // The reply the owner hears at once even when it could be posted.
    static constexpr uint32_t kImmediateReply = 258;
    static constexpr int16_t kCannotDeleteProject = 7535;
    // A slide pasted whose picture is not there any more.
    static constexpr int16_t kCannotPasteSlide = 7537;
    static constexpr int16_t kNameAlreadyUsed = 7541;

    RDlgWarnings(CListener* owner, uint32_t replyId);

    // Asks the warning's question and replies with the answer; 0.
    int16_t Open(int16_t warningId);
    using RDlgBase::Open;

    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;

    // Buttons and texts a caller gives in place of the dialog's own.
    void SetAlternateButtons(RButtonArray buttons) { alternate_ = std::move(buttons); }
    void SetStrings(std::vector<std::string> strings) { strings_ = std::move(strings); }

  private:
    const RButtonArray& pressable() const { return alternate_.empty() ? Buttons() : alternate_; }
    void pressConfirm();
    void answer();

    std::vector<std::string> strings_;
    RButtonArray alternate_;
};

} // namespace Pictorion
