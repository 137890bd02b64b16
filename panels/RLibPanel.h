#pragma once
// Pictorion::RLibPanel: a panel that offers the items of an art library
// of one content type (backgrounds, stickers, animations, sounds). This is
// its least form, until the library panels show their items: it keeps its
// content type and the library the easel opens in it (message 5568 with
// the library path and the library manager's entry value), and whether a
// panel switch is under way (5571: 0 before, 1 after).

#include "interface/panels/RPanel.h"

#include <cstdint>
#include <string>

namespace Pictorion {

class RLibraryMgr;

class RLibPanel : public RPanel {
  public:
    static constexpr uint32_t kSenderId = fourCC("lpnl");
    static constexpr uint32_t kMsgOpenLibrary = 5568;
    static constexpr uint32_t kMsgSwitch = 5571;

    // `kind` is Library, or Sound for the sound panel.
    RLibPanel(CListener* canvas, RLibraryMgr* libraries,
              RToolPanelKind kind = RToolPanelKind::Library);

    RToolPanelKind Kind() const override { return kind_; }
    bool IsLibraryPanel() const override { return true; }
    // Opens the panel for its content type.
    void OpenWithContentType(uint32_t type) override;
    void ListenToMessage(RMessage& message, int value) override;

    uint32_t ContentType() const { return type_; }
    const std::string& LibraryPath() const { return path_; }
    int16_t LibraryEntry() const { return entry_; }
    // The value of the last 5571, -1 before any.
    int16_t SwitchState() const { return switching_; }
    CListener* Canvas() const { return canvas_; }
    RLibraryMgr* Libraries() const { return libraries_; }

  private:
    CListener* canvas_;
    RLibraryMgr* libraries_;
    RToolPanelKind kind_;
    uint32_t type_ = 0;
    std::string path_;
    int16_t entry_ = 0;
    int16_t switching_ = -1;
};

} // namespace Pictorion
