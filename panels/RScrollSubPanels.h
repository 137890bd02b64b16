#pragma once
// The strips of tool icons: the brush and voice sub-panels that the
// brushes panel shows for its kinds (they pass the child's choice up to
// the brushes panel, which builds the tool), and the wacky brushes' panel
// of tools 20-44 (the easel's wacky button), which builds its own.

#include "panels/RToolPanel.h"

#include "painting/stamps/RSprayGun.h"

namespace Pictorion {

// Kinds 18003 (the brushes, tools 0-19) and 18004 (the wacky brushes,
// tools 20-44).
class RBrushSubPanel : public RScrollToolPanel {
  public:
    static constexpr int16_t kBrushes = 18003;
    static constexpr int16_t kWackyBrushes = 18004;
    RBrushSubPanel(CListener* owner, int16_t kind);
    int16_t FirstToolID() const override { return mKind == kBrushes ? 0 : 20; }
    int16_t EndToolID() const override { return mKind == kBrushes ? 20 : 45; }
    // A cell chosen: "scht" with its index to the owner.
    void HandleChoice(int16_t n) override;
    int16_t Kind16() const { return mKind; }

  private:
    int16_t mKind;
};

// Kinds 18006 (the voice brushes, 45-54) and 18005 (the hands-free brushes,
// 55-64). The application keeps its hints quiet while a hands-free strip
// is open (5581 at its making, 5582 when it goes); a hands-free brush
// chosen first pushes an undo record of the canvas, so one undo takes back
// all it paints.
class RVoiceSubPanel : public RScrollToolPanel {
  public:
    static constexpr int16_t kVoice = 18006;
    static constexpr int16_t kHandsFree = 18005;
    RVoiceSubPanel(CListener* owner, int16_t kind);
    ~RVoiceSubPanel() override;
    int16_t FirstToolID() const override { return mKind == kVoice ? 45 : 55; }
    int16_t EndToolID() const override { return mKind == kVoice ? 55 : 65; }
    void HandleChoice(int16_t n) override;
    int16_t Kind16() const { return mKind; }

  private:
    int16_t mKind;
};

// A strip of the pictures of an art file (its content file, the name):
// 'tBMP' 24000, 24100 ... up to the first that is missing, item n standing
// for the animation 24000 + 100 n.
class RPictureSubPanel : public RScrollToolPanel {
  public:
    static constexpr int16_t kFirstImage = 24000, kImageStep = 100;
    RPictureSubPanel(CListener* owner, const char* contentFile);
    // The strip opened on item 0, or on item n, which is then chosen.
    int16_t Open() override;
    virtual void SelectImage(int16_t n);

  protected:
    // The strip was just made: item n is to be used.
    virtual void StripOpened(int16_t n) = 0;

  private:
    void openStrip(int16_t n);
};

// The rollers (kind 18007): the strip shows the rollers' pictures
// ('tBMP' 24000, 24100 ...); the sub-panel makes its own roller tool and
// gives it the chosen roller's animation (24000 + 100 n), telling the
// owner the item (333). Its content file is "Cyclic".
class RRollerSubPanel : public RPictureSubPanel {
  public:
    static constexpr int16_t kKind = 18007;
    static constexpr uint32_t kStart = 101;
    static constexpr uint32_t kItemChosen = 333;
    static constexpr uint32_t kColourUpdate = 18900;
    explicit RRollerSubPanel(CListener* owner);
    // The roller's animation unloaded, the roller taken back.
    ~RRollerSubPanel() override;
    void ListenToMessage(RMessage& message, int value) override;
    void HandleChoice(int16_t n) override;
    int16_t RollerImage() const { return mRollerImage; }

  protected:
    // Roller n becomes current through the queue.
    void StripOpened(int16_t n) override;

  private:
    void useRoller(int16_t n);
    int16_t mRollerImage = -1;
};

// The spray cans (kind 18008): the strip shows the sprays' pictures
// ('tBMP' 24000, 24100 ...); the owner makes the spray gun (tool 119) and
// hands it the chosen spray's images (animation 24000 + 100 n), which the
// sub-panel loads and keeps (222 with the images' record and count, 223
// with the item). Its content file is "RSprayPanel".
class RSpraySubPanel : public RPictureSubPanel {
  public:
    static constexpr int16_t kKind = 18008;
    static constexpr uint32_t kItemChosen = 223;
    static constexpr uint32_t kPictures = 222;
    static constexpr int16_t kSprayGun = 119;
    explicit RSpraySubPanel(CListener* owner);
    // The sprays' images released (their pictures in flight landed).
    ~RSpraySubPanel() override;
    // "scht" from the strip or from the easel (its value the item) loads
    // that spray's images.
    void ListenToMessage(RMessage& message, int value) override;
    bool IsSpraySubPanel() const override { return true; }
    int16_t CurrentValue() const override { return mSprayItem; }
    int16_t SprayImage() const { return mSprayImage; }
    int16_t SprayImageCount() const { return mSprayImageCount; }
    const tSprayPictures& Pictures() const { return mPictures; }

  protected:
    // The owner makes the spray gun, which then takes spray n's images.
    void StripOpened(int16_t n) override;

  private:
    void useSpray(int16_t n);
    void releaseImages();
    int16_t mSprayItem = 0;
    int16_t mSprayImage = -1;
    int16_t mSprayImageCount = 0;
    tSprayPictures mPictures;
};

// The 'tBMP' ids 24000, 24100 ... up to the first that is missing.
std::vector<int16_t> PictureIdsFrom(int16_t first, int16_t step);

// The wacky button's strip: tools 20-44; a cell builds its tool.
class RWackyToolPanel : public RScrollToolPanel {
  public:
    static constexpr uint32_t kSizeMessage = 18200;
    explicit RWackyToolPanel(IEaselView* easel);
    int16_t Open() override;
    void ListenToMessage(RMessage& message, int value) override;
    int16_t FirstToolID() const override { return 20; }
    int16_t EndToolID() const override { return 45; }
    void HandleChoice(int16_t n) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::Wacky; }
};

// "scht" with the item n, as a sub-panel tells its owner.
void TellOwnerOfChoice(CListener* owner, RPanel* from, int16_t n, void* data = nullptr);

} // namespace Pictorion
