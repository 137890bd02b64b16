#pragma once
// Pictorion::RAudioPanel: the sound button's library panel. Two tabs show
// the sound libraries or the movie libraries; a clicked sound plays, and a
// sound or movie dragged onto the picture becomes its object. The tab shown
// last is shown again the next time.

#include "panels/RLibPanel.h"

#include <cstdint>

namespace Pictorion {

class RAudioPanel : public RLibPanel {
  public:
    static constexpr uint32_t kSenderId = fourCC("AUDI");
    static constexpr const char* kSection = "1096107081";
    static constexpr uint32_t kMsgShowSounds = 304;
    static constexpr uint32_t kMsgShowMovies = 305;
    // The tabs: sounds, then movies.
    static constexpr int16_t kTabButtons = 678;

    struct tSoundsAndMoviesSaveData {
        int16_t kind;   // 0 sounds, 1 movies
        int16_t upper;  // always 0
        int16_t second; // kept as read
    };

    RAudioPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries);
    ~RAudioPanel() override;

    // The sounds' library panel with its tabs.
    int16_t Open() override;
    void ListenToMessage(RMessage& message, int value) override;
    int16_t RestoreSettings() override;
    int16_t SaveSettings() override;

    // 0 sounds, 1 movies.
    int16_t ShownKind() const { return kind_; }

  private:
    void showKind(int16_t kind);
    void pressTabs();

    RButtonArray tabs_;
    int16_t tabCount_ = 0;
    int16_t kind_ = 0;
    int16_t second_ = 0;
    bool firstOpen_ = true;
};

} // namespace Pictorion
