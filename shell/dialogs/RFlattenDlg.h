#pragma once
// The drawn dialog that asks whether page objects of the kinds the asking
// menu item names are to be flattened into the picture: its answer is the
// button pressed (1600, 1601 or cancel), and its list of kinds goes with it
// to the owner.

#include "shell/dialogs/RDlgBase.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

class RFlattenDlg final : public RDlgBase {
  public:
    static constexpr int16_t kDialogImage = 8000;
    static constexpr int16_t kFlattenFirst = 1600, kFlattenSecond = 1601;
    // The menu items that ask, and the kinds each flattens.
    static constexpr int16_t kItemAnimations = 214, kItemText = 225, kItemMovies = 241;

    // The kinds come from the menu item.
    RFlattenDlg(CListener* owner, uint32_t replyId, int16_t menuItem);

    // Layout "RFlattenDlg"; 0, or 1 when it cannot be opened.
    int16_t Open();
    using RDlgBase::Open;

    void ListenToMessage(RMessage& message, int value) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;

    int16_t Answer() const { return answer_; }
    const std::vector<uint32_t>& ObjectKinds() const { return kinds_; }

  private:
    int16_t answer_ = kDlgCancel;
    std::vector<uint32_t> kinds_;
};

} // namespace Pictorion
