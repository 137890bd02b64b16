#pragma once
// What the movie open panel works out without a window: which names are
// movies, which files it lists, the result it sends, the keys it refuses,
// and the texts and layout of its preview column.

#include "platform/core/Value.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glimpsel {

// The kind of a file whose stored type is 'MooV'.
inline constexpr const char* kQuickTimeMovieKind = "QuickTime Movie";
// The notice that stops every playing preview.
inline constexpr const char* kMovieViewStopNotification = "DBXMoviewViewStop";
inline constexpr const char* kUsersSelectionKey = "UsersSelectionKey";
// The controller bar under a movie.
inline constexpr int kControllerBarHeight = 16;

// A movie by its name: the extension is "mov" in any case, or there is no
// extension and the file's kind is a QuickTime movie.
bool IsMovieName(const std::string& name, const std::string& kind);
// The file's kind as the panel shows it: a QuickTime movie for the stored
// type 'MooV' or the "mov" extension, else empty.
std::string FileKind(const std::string& path);
// The panel lists no name at all (none), folders (links not followed),
// saved searches and files it may read.
bool ShouldShowFilename(const std::optional<std::string>& path);

// The panel's end code (1 OK, 0 Cancel, else other) as the result number:
// 0 OK, 2 Cancel, 1 anything else.
int ResultNumber(int code);
// {"UPPanelResult": number, "UsersSelectionKey": [URL strings in order]}
// as an XML property list.
plat::Data ResultData(int code, const std::vector<std::string>& urls);
// A path's file URL string.
std::string FileURLString(const std::string& path);

// Ctrl with 1, 2 or 3, without Shift or Alt and not an arrow key: the panel
// beeps and does nothing else.
bool SwallowsKeyEquivalent(uint8_t keyCode, uint16_t modifiers, char32_t character);

// A movie's length (seconds, rounded up): "MM'SS" below an hour, from an
// hour on "HH'MM".
std::string FormatMovieDuration(double seconds);

// The localized units and keys the texts use.
using Localize = std::function<std::string(const std::string& key)>;
// "size\n(bytes text bytes)": KB with no decimal, MB with one, GB with two;
// the bytes with thousands separators.
std::string FormatSizeText(uint64_t bytes, const Localize& text);
// A date in the localized "DateFormatString" (default
// "%m/%d/%Y %I:%M %p"), local time.
std::string FormatDateText(std::time_t when, const Localize& text);

// The movie view's and the information view's frames in the preview
// (top-down: y grows downwards), for a preview of width w and height h.
struct PreviewFrames {
    int previewHeight = 0; // the height the preview takes
    int movieX = 16, movieY = 0, movieW = 0, movieH = 0;
    int infoY = 0, infoH = 0;
    double magnification = 1.0;
};
// naturalW/naturalH: the movie view's size at magnification 1 (the bar
// included), 0 when unknown; infoNeeded: the information view's needed
// height, 0 when not yet known; superHeight: the column's height.
PreviewFrames LayoutPreview(int w, int h, int naturalW, int naturalH, int infoNeeded,
                            int superHeight);
// "W x H" of the picture (the bar left out).
std::string FormatDimensions(int naturalW, int naturalH);

// One row of the information view: its label and value, where they are
// drawn and how high the value is.
struct InfoRow {
    std::string label, value;
    int labelX = 0, valueX = 0, y = 0, valueWidth = 0, valueHeight = 0;
};
// Measures a text: its width and height.
using Measure = std::function<std::pair<int, int>(const std::string&)>;
// The rows of the duration, the dimensions and the five captions (name,
// kind, size, created, modified) for a view `width` wide; the needed
// height goes to `needed`.
std::vector<InfoRow> LayoutInformation(int width, const std::string& duration,
                                       const std::string& dimensions,
                                       const std::vector<std::string>& labels,
                                       const std::vector<std::string>& captions,
                                       const std::string& durationLabel,
                                       const std::string& dimensionsLabel,
                                       const Measure& measure, int* needed);

// The preview requests of the list: while it scrolls only the last request
// waits, shown once when the scroll ends.
template <typename Request> class PreviewRequests {
  public:
    // The preview stops when a scroll begins.
    void willScroll() { scrolling_ = true; }
    // A request; answers it when it is to be shown now.
    std::optional<Request> request(Request r) {
        if (!scrolling_) return r;
        waiting_ = std::move(r);
        return std::nullopt;
    }
    // The waiting request, once.
    std::optional<Request> didScroll() {
        scrolling_ = false;
        std::optional<Request> out = std::move(waiting_);
        waiting_.reset();
        return out;
    }
    bool scrolling() const { return scrolling_; }

  private:
    bool scrolling_ = false;
    std::optional<Request> waiting_;
};

} // namespace glimpsel
