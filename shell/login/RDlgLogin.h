#pragma once
// The log-in dialog: a drawn dialog with the name field, the list of users
// and two button sets (log-in and administrator). What it does with names
// is RLoginLogic's; the dialog draws the field, the list and the buttons
// from the logic's state, hands them its input and answers for the rest of
// the program (sounds, alerts, the delete confirmation, the reply).

#include "documents/clipboard/ClipNode.h"
#include "text/editor/voTextEdit.h"
#include "interface/scrollers/RTextScroller.h"
#include "shell/dialogs/RDeleter.h"
#include "shell/dialogs/RDlgBase.h"
#include "shell/login/RLoginLogic.h"

#include <memory>
#include <string>

namespace Pictorion {

class RDlgLogin final : public RDlgBase, public RLoginHost, public ClipNode {
  public:
    static constexpr int16_t kDialogImage = 7600;
    static constexpr int16_t kListArea = 7602;
    static constexpr int16_t kNameArea = 7603;
    static constexpr int16_t kListLayout = 7604, kListArrows = 7606, kListHovers = 7652,
                             kListMarkers = 7644;
    static constexpr int16_t kAdministratorButtons = 778;
    static constexpr uint32_t kMsgFirstButtonDrawn = 8201;
    static constexpr uint32_t kMsgCut = 240, kMsgCopy = 241, kMsgPaste = 242, kMsgSelectAll = 243;

    // The reply id is the application's 5577; `cancellable` the log-in
    // request's value.
    RDlgLogin(CListener* owner, uint32_t replyId, bool cancellable, RPortfolio& portfolio,
              Paths& paths, std::string defaultName);
    ~RDlgLogin() override;

    // 0, or 1 when the layout "RDlgLogin" cannot be opened.
    int16_t Open();

    void ListenToMessage(RMessage& message, int value) override;
    void Idle(uint32_t now) override;
    int16_t KeyDown(wkxKeyWord key) override;
    int16_t TextInput(int8_t character, const uint16_t* text, uint8_t count) override;
    int16_t MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                      int32_t tripleClick) override;
    int16_t MouseUp(int16_t button, int32_t point) override;
    int16_t MouseMoved(int16_t part, int32_t point) override;

    // ---- the Edit menu: cut, copy, paste and select all on the name field ----
    void Cut() override;
    void Copy() override;
    int16_t CanPaste() override { return field_ ? 1 : 0; }
    void Paste() override;
    void SelectAll() override;

    // ---- what the owner reads with the reply ----
    int16_t ReplyValue() const { return logic_ ? logic_->ReplyValue().value_or(0) : 0; }
    bool CurrentUserDeleted() const { return logic_ && logic_->CurrentUserDeleted(); }
    RLoginLogic* Logic() const { return logic_.get(); }
    voTextEdit* Field() const { return field_.get(); }
    RTextScroller* List() const { return list_.get(); }
    const RButtonArray& AdministratorButtons() const { return adminButtons_; }

    // ---- RLoginHost ----
    void PlaySound(int16_t id) override;
    void Alert(const char* table, const char* key, const std::string& userName,
               int16_t kind) override;
    void Reply(int16_t value) override;
    void ConfirmDelete(const std::string* onlyName) override;
    void LoggedIn() override;
    void DropSlideShows() override;
    void Changed() override;

  private:
    void loadAdministratorButtons();
    // The buttons of the current mode shown, the other set and the hidden
    // button hidden; each button's hot spot as the logic enables it.
    void showButtons();
    const RButtonArray& currentSet() const;
    void syncList();
    static void fieldChanged(Editor* editor, void* data);
    static bool inside(const dcRect& r, int32_t point);
    void send(uint32_t message);

    bool cancellable_;
    RPortfolio& portfolio_;
    Paths& paths_;
    std::string defaultName_;
    dcRect listArea_{}, nameArea_{};
    std::unique_ptr<voTextEdit> field_;
    std::unique_ptr<RTextScroller> list_;
    std::unique_ptr<RHotSpotList> adminHotSpots_;
    RButtonArray adminButtons_;
    std::unique_ptr<RDeleter> deleter_;
    std::unique_ptr<RLoginLogic> logic_;
    std::vector<std::string> shownNames_;
    int shownTop_ = -1;
    bool replied_ = false;
};

} // namespace Pictorion
