#pragma once
// The library panels with categories: backgrounds (three categories: the
// coloured pictures, the outlines to colour in, the countries), stickers
// and animations (two each). A row of category buttons picks the category;
// the popup and the previous and next buttons move only among the libraries
// of the current category, and each category remembers its library. The
// backgrounds panel also deletes pictures from the child's own library and
// brings in a picture.

#include "panels/RLibPanel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pictorion {

// What sets one kind of category panel apart.
struct RCategorySpec {
    uint32_t senderId;
    uint32_t contentType;
    const char* section; // the settings record's section
    // The category keys in lookup order and the category each names.
    std::vector<std::pair<std::string, int16_t>> keys;
    std::vector<uint32_t> categoryMessages; // by category
    int16_t categoryButtons;                // 'MBTN' of the category row
    int16_t defaultCategoryZeroFirst;       // the default library: category 0's first
    bool userLibraries;                     // the child's libraries listed (backgrounds)
    // The hints of the name button, the caption and the strip's items.
    int16_t nameHelp, captionHelp, itemHelp;
};

class RCategoryLibPanel : public RLibPanel {
  public:
    static constexpr uint32_t kMsgChoosePosition = 8764;

    RCategoryLibPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries,
                      RCategorySpec spec, bool smallKids);
    ~RCategoryLibPanel() override;

    void OpenWithContentType(uint32_t type) override;
    void ListenToMessage(RMessage& message, int value) override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;
    void BuildLibraryList() override;
    int16_t DefaultLibraryIndex() override;
    std::vector<std::string> PopupEntries() const override;
    int16_t PopupPositionOf(int16_t index) const override;
    int16_t IndexOfPopupPosition(int16_t position) const override;
    uint32_t PopupChoiceMessage() const override { return kMsgChoosePosition; }
    void ChoosePopupPosition(int16_t position) override;

    int16_t Category() const { return category_; }
    int16_t CategoryPosition(int16_t category) const;
    // The category `category` becomes current with its remembered library.
    void ChooseCategory(int16_t category);
    int CategoryCount() const { return int(spec_.categoryMessages.size()); }
    RButton* CategoryButton(int16_t n) const;
    const RCategorySpec& Spec() const { return spec_; }

  protected:
    bool SmallKids() const { return smallKids_; }
    void UpdateCategoryButtons();

    RButtonArray categoryRow_;
    int16_t categoryRowCount_ = 0;

  private:
    RCategorySpec spec_;
    bool smallKids_;
    int16_t category_ = 0;
    std::vector<int16_t> positions_;
};

class RBackgroundPanel : public RCategoryLibPanel {
  public:
    static constexpr uint32_t kMsgDeletePicture = 217;
    static constexpr uint32_t kMsgImportPicture = 218;
    // The category row: the three categories, bring in, delete.
    static constexpr int16_t kDeleteButton = 4;
    static constexpr int16_t kImportButton = 3;
    static constexpr int16_t kImportHelp = 16;
    // The backgrounds' own board over the library board.
    static constexpr int16_t kBoardImage = 18326;

    RBackgroundPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries, bool smallKids);
    void OpenWithContentType(uint32_t type) override;
    void ListenToMessage(RMessage& message, int value) override;
    void UpdateButtons() override;
    void LibraryLoaded() override { UpdateButtons(); }
    bool MayForwardFrameMessages() const override { return false; }
    void SelectLibraryByName(const std::string& name) override;
    // The chosen picture leaves the child's library (after the question).
    void DeletePicture();
};

class RStickersPanel : public RCategoryLibPanel {
  public:
    RStickersPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries);
};

class RToonsPanel : public RCategoryLibPanel {
  public:
    RToonsPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries);
};

} // namespace Pictorion
