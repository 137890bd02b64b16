#pragma once
// The alphabet panel, the text button's panel in small-kids mode: the
// letters of the alphabet as 48 x 48 pictures in a strip, each drawn bold
// in the letter font and the paint colour. A letter picked says its name
// and goes into the letter stamp, which prints it wherever the child
// clicks on the canvas. The alphabet, its narrow letters and the font come
// from the "SmallKidsAlphabet" texts, the letters' sounds from
// "AlphabetSounds.strings"; the letter picked is kept per child
// ("AlphaPanel").

#include "panels/RToolPanel.h"
#include "platform/core/Value.h"
#include "text/styled/ATSUIStyle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

class RAlphaSimpleBitmap;
class RBitmapScroller;

// What the "SmallKidsAlphabet" texts give, their defaults filled in.
struct AlphabetSettings {
    static constexpr const char* kTable = "SmallKidsAlphabet";
    static constexpr const char16_t* kDefaultAlphabet =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?&+-=,.;";
    static constexpr const char* kDefaultFont = "vogel";
    static constexpr int16_t kDefaultSize = 36;

    std::u16string alphabet;
    std::u16string width3, width4;
    std::string fontName;
    int16_t fontSize = kDefaultSize;

    // From a look-up of the table's keys (an answer equal to the table's
    // name, or to the table, a full stop and the key, means no entry).
    static AlphabetSettings Read(const std::function<std::string(const char* key)>& lookUp);
    // 1 for a letter of the width-3 subset, else 2 for one of the width-4
    // subset, else 0.
    int16_t WidthClassOf(char16_t letter) const;
};

// The sound that says the letter at the position: the dictionary's value
// for the position's decimal text, 22036 when the key is missing, 0
// without a dictionary.
int16_t LetterSoundId(const plat::Dictionary* sounds, int position);

// The colour letters are drawn in and the pictures' background: white is
// drawn as 254-white on grey, every other colour on near-white.
struct LetterColours {
    uint8_t red, green, blue;
    uint8_t backRed, backGreen, backBlue;
};
LetterColours LetterColoursFor(dcColor colour);

struct LetterStyle;

// The 48 x 48 pictures of the letters (plain 32-bit records, freed with
// DisposeBitmapData), each drawn bold and centred in the style on the
// colours' background; it stops at the first that cannot be made.
std::vector<void*> MakeLetterPictures(const std::u16string& letters, const LetterStyle& style,
                                      const LetterColours& colours);
// The font list's family of the name, searched from its end without regard
// to case; 0 when there is none.
ATSUFontID FindLetterFont(const std::string& family);

class RAlphaPanel : public RToolPanel {
  public:
    struct tAlphaPanelSaveData {
        int16_t letter;
    };
    static_assert(sizeof(tAlphaPanelSaveData) == sizeof(int16_t));
    static constexpr const char* kSection = "AlphaPanel";
    static constexpr const char* kSoundsFile = "AlphabetSounds.strings";
    static constexpr int16_t kDefaultSound = 22036;
    static constexpr int kLetterSide = 48;
    static constexpr uint32_t kAnnounce = 7839;
    // The strip on the floor: its card, layout (cell rectangles), hovers,
    // markers and arrows.
    static constexpr int16_t kAnimation = 19100, kImageCount = 20;
    static constexpr int16_t kCardImage = 19100, kLayoutImage = 19101, kHoverImages = 19102,
                             kMarkerImages = 19108, kArrowImages = 19114;
    static constexpr uint32_t kStripFlags = 0xC00000;
    static constexpr int16_t kLetterHelp = 186, kLetterMoreHelp = 183;
    static constexpr int16_t kLetterCursor = 25;

    explicit RAlphaPanel(IEaselView* easel);
    ~RAlphaPanel() override;

    int16_t Open() override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;
    void ListenToMessage(RMessage& message, int value) override;
    RToolPanelKind Kind() const override { return RToolPanelKind::Alphabet; }

    // The letter pictures made again in the current colour, the strip
    // keeping its place.
    void BuildLetterPictures();
    void BuildLetterPictures(dcColor colour);
    // Picks the letter at the index: into the tool with its picture and
    // width class. An index at or past the letter count changes neither.
    void PickLetter(int16_t index);
    // The letter's sound id, then played; 0 when none is played.
    int16_t SayLetter();

    const AlphabetSettings& Settings() const { return mSettings; }
    int16_t LetterCount() const { return mLetterCount; }
    int16_t SelectedLetter() const { return mSelectedLetter; }
    int16_t SavedLetter() const { return mSavedLetter; }
    RAlphaSimpleBitmap* LetterTool() const { return mLetterTool; }
    RBitmapScroller* Scroller() const { return mLetterScroller.get(); }
    const std::vector<void*>& Pictures() const { return mPictures; }
    int PositionShown() const { return mPosition; }
    ATSUFontID FontId() const { return mFontId; }
    // Settings and sounds given by a test instead of the bundle's.
    void UseSettings(const AlphabetSettings& settings, plat::ValueRef sounds);

  private:
    void readSettings();
    void makeScroller();
    void showPosition(int n);
    void releasePictures();

    std::unique_ptr<RBitmapScroller> mLetterScroller;
    int16_t mPositionDisplay = 0;
    int16_t mSelectedLetter = -1;
    AlphabetSettings mSettings;
    bool mSettingsGiven = false;
    int16_t mLetterCount = 0;
    plat::ValueRef mLetterSounds;
    int16_t mSavedLetter = 0;
    RAlphaSimpleBitmap* mLetterTool = nullptr;
    std::vector<void*> mPictures;
    ATSUFontID mFontId = 0;
    int mPosition = 1;
    bool mOwnArt = false;
};

} // namespace Pictorion
