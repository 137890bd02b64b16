#pragma once
// The brushes button's panel: mode buttons (brushes, voice brushes,
// rollers and spray cans), drawn with their paint in the paint colour, each
// mode's pair of kind buttons, three size buttons, and the strip of the
// current kind, shown by a sub-panel that the panel owns. The panel builds
// the tool of the strip's choice and remembers, per kind, the item last
// chosen; its choices are kept per user ("RealMediaPanel").

#include "panels/RToolPanel.h"

#include "documents/prefs/RPanelPrefs.h"

namespace Pictorion {

class RRealMediaToolPanel : public RToolPanel {
  public:
    // The saved choices, in their order in the user's preferences.
    struct tRealMediaSaveData {
        int16_t mode;
        int16_t sizeIndex;
        int16_t brushKind;
        int16_t voiceKind;
        int16_t rollerKind;
        int16_t item[6];
    };
    using Prefs = RPanelPrefsTmpl<tRealMediaSaveData>;
    static constexpr const char* kSection = "RealMediaPanel";

    // The panel's buttons: modes (18000 + mode), the kinds of each mode,
    // the sizes (18200, value 1-3).
    static constexpr uint32_t kModeBrushes = 18000;
    static constexpr uint32_t kModeVoice = 18001;
    static constexpr uint32_t kModeRollers = 18002;
    static constexpr int16_t kModeButtons = 18000;
    static constexpr int16_t kBrushKindButtons = 18001;
    static constexpr int16_t kVoiceKindButtons = 18002;
    static constexpr int16_t kRollerKindButtons = 18003;
    // What the roller and spray strips tell: the spray's pictures, the
    // chosen spray, the chosen roller; and what goes on to the strip.
    static constexpr uint32_t kSprayPictures = 222;
    static constexpr uint32_t kSprayChosen = 223;
    static constexpr uint32_t kRollerChosen = 333;
    static constexpr uint32_t kColourUpdate = 18900;
    // The canvas's cursor (its number the value).
    static constexpr uint32_t kSetCursor = 6619;
    static constexpr int16_t kBrushCursor = 15, kVoiceCursor = 21, kRollerCursor = 17;
    // The size buttons' hints in each mode.
    static constexpr int16_t kBrushSizeHelp = 66, kVoiceSizeHelp = 133;
    static constexpr int16_t kSizeButtons = 18200;
    static constexpr uint32_t kSizeMessage = 18200;
    // The help's panel and its modes.
    static constexpr int16_t kHelpPanel = 837;
    static constexpr int16_t kBrushesHelp = 838;
    static constexpr int16_t kVoiceHelp = 839;
    static constexpr int16_t kRollersHelp = 840;
    // The buttons' pictures, in the tool panels' content.
    static constexpr int16_t kAnimation = 18400;
    static constexpr int16_t kImageCount = 36;

    explicit RRealMediaToolPanel(IEaselView* easel);
    // The choices saved, the buttons and the strip gone, the tool taken back.
    ~RRealMediaToolPanel() override;

    // The card, the mode, kind and size buttons, then RestoreSettings.
    int16_t Open() override;
    // The saved choices (a new user's defaults), re-enacted through the
    // message queue: the size, the mode, then the item.
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::RealMedia; }
    // The mode buttons are the tool buttons.
    int16_t FirstToolButton() const override { return 0; }
    int16_t LastToolButton() const override { return 2; }
    // Every size button's hint becomes the id.
    virtual void SetSizeHelp(int16_t helpId);

    // The current mode's strip opened on the kind's saved item.
    void OpenMode(uint32_t modeMessage);
    // Which entry of the items a kind keeps its choice in; -1 for none.
    static int KindIndex(int16_t kind);

    const tRealMediaSaveData& State() const { return mState; }
    const RButtonArray& SizeButtons() const { return mSizeButtons; }
    // A new user's choices: brush mode, the brushes' kind, size index 1.
    static tRealMediaSaveData Defaults();

  private:
    int16_t currentKind() const;
    // The tool of strip item n of the current kind.
    void chooseItem(int16_t n, void* data);
    void pressButton(RButtonArray& buttons, size_t index);
    void showSizes(bool shown);

    RButtonArray mKindButtons;
    int16_t mKindButtonCount = 0;
    RButtonArray mSizeButtons;
    int16_t mSizeButtonCount = 0;
    tRealMediaSaveData mState;
    bool mAnimationLoaded = false;
};

static_assert(sizeof(RRealMediaToolPanel::tRealMediaSaveData) == 11 * sizeof(int16_t),
              "the brushes panel keeps eleven values");

} // namespace Pictorion
