#pragma once
// The movie open panel: the program's open dialog with a preview column
// beside its list. Selecting a movie (see IsMovieName) shows it in the
// column, ready to play; while the list scrolls the preview stops and only
// the last request waits. It chooses one file.

#include "plugins/glimpsel/GlimpselText.h"

#include "platform/navigation/NavDialog.h"

#include <string>
#include <vector>

namespace glimpsel {

// The preview column's item list.
inline constexpr int16_t kMoviePreviewItems = 2150;

class DBXMovieOpenPanel {
  public:
    struct Options {
        std::string title;
        std::string prompt; // the default button's title
        std::string directory;
        std::vector<std::string> types; // name extensions; none: every file
    };

    // Runs the dialog; 1 for OK (the chosen files' paths in `chosen`), 0
    // for Cancel, another number when the dialog could not run.
    int runModal(const Options& options, std::vector<std::string>* chosen);

    // Whether the panel lists the item (folders always).
    bool lists(const plat::NavItem& item) const;
    // A selection in the list: a movie is shown (now, or after the scroll).
    void selectionChanged(const std::string& path);
    // A key press in the panel: Command-1, -2 and -3 are taken with a beep
    // (true), so that they reach neither the menus nor the list.
    bool keyDown(const plat::EventRecord& event);
    void browserWillScroll();
    void browserDidScroll();
    const std::string& shownPath() const { return shown_; }

  private:
    void show(const std::string& path);
    void handle(plat::NavSelector selector, plat::NavCBRec& record);

    Options options_;
    PreviewRequests<std::string> requests_;
    std::string shown_;
};

} // namespace glimpsel
