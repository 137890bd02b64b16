#include "panels/RAudioPanel.h"

#include "documents/library/RLibraryMgr.h"
#include "documents/prefs/RPanelPrefs.h"
#include "interface/buttons/RButton.h"
#include "platform/core/Log.h"

#include <string>

namespace Pictorion {

namespace {

constexpr uint32_t kSounds = fourCC("tWAV");
constexpr uint32_t kMovies = fourCC("tMOV");
using Prefs = RPanelPrefsTmpl<RAudioPanel::tSoundsAndMoviesSaveData>;
static_assert(sizeof(RAudioPanel::tSoundsAndMoviesSaveData) == 3 * sizeof(int16_t));

} // namespace

RAudioPanel::RAudioPanel(IEaselView* easel, CListener* canvas, RLibraryMgr* libraries)
    : RLibPanel(easel, canvas, libraries, kSenderId, RToolPanelKind::Sound) {
    SetLibraryButtons(18901);
    SetContentType(kSounds);
}

RAudioPanel::~RAudioPanel() {
    SaveSettings();
}

int16_t RAudioPanel::Open() {
    RLibPanel::Open();
    LoadButtonsInto(kTabButtons, &tabs_, &tabCount_);
    // The tab shown last; the easel's first library follows (5568).
    Prefs prefs(kSection);
    const int16_t* values = prefs.GetValues();
    kind_ = values && values[0] == 1 ? 1 : 0;
    second_ = values && values[0] >= 0 && values[2] >= 0 ? values[2] : 0;
    pressTabs();
    return 0;
}

void RAudioPanel::pressTabs() {
    for (int16_t n = 0; n < tabCount_ && size_t(n) < tabs_.size(); ++n)
        if (RButton* tab = tabs_[size_t(n)].get())
            tab->OnHotSpotEvent(n == kind_ ? RButton::kEventSelect : RButton::kEventReset, 1);
}

int16_t RAudioPanel::RestoreSettings() {
    return RLibPanel::RestoreSettings();
}

int16_t RAudioPanel::SaveSettings() {
    const int16_t answer = RLibPanel::SaveSettings();
    Prefs prefs(kSection);
    if (int16_t* values = prefs.GetValues()) {
        values[0] = kind_;
        values[1] = 0;
        values[2] = second_;
        prefs.Save();
    }
    return answer;
}

void RAudioPanel::showKind(int16_t kind) {
    SaveSettings();
    kind_ = kind;
    const uint32_t type = kind == 1 ? kMovies : kSounds;
    SetContentType(type);
    std::string path;
    int32_t location = 0;
    pressTabs();
    if (!Libraries() || Libraries()->GetFirstLibraryFile(type, &path, &location) != 0) {
        plat::logf(plat::LogLevel::Error, "sound panel: no %s library", kind == 1 ? "movie" : "sound");
        return;
    }
    RMessage open(kMsgOpenLibrary, const_cast<char*>(path.c_str()), int16_t(location));
    RLibPanel::ListenToMessage(open, int(type));
    plat::logf(plat::LogLevel::Info, "sound panel: %s shown", kind == 1 ? "movies" : "sounds");
}

void RAudioPanel::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId) {
    case kMsgShowSounds:
        showKind(0);
        return;
    case kMsgShowMovies:
        showKind(1);
        return;
    case kMsgOpenLibrary:
        if (firstOpen_) {
            firstOpen_ = false;
            if (kind_ == 1) {
                showKind(1);
                return;
            }
        }
        RLibPanel::ListenToMessage(message, int(ContentType()));
        return;
    default:
        RLibPanel::ListenToMessage(message, value);
        return;
    }
}

} // namespace Pictorion
