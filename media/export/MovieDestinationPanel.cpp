// The slide-show movie's save panel: a plain save panel proposing the
// show's name as a QuickTime movie.
#include "media/export/MovieDestinationPanel.h"

#include "framework/global/globals.h"
#include "framework/navigation/NavigationBase.h"
#include "framework/text/tString.h"
#include "platform/core/Log.h"
#include "platform/fs/UserFolders.h"

namespace Pictorion {

namespace {

std::string Localized(const char* table, const char* key) {
    tString text;
    GetLocalizedString(text, table, key);
    // A lookup that leaves no string in the text gives an empty label, not a null access.
    return text.cfString() ? text.cfString()->utf8() : std::string();
}

class MoviePanel final : public FileDesignator {
  public:
    // The options are filled in during construction, so they are in place before Run is called.
    explicit MoviePanel(const std::string& name) : FileDesignator(0, 0) {
        options_.saveFileName = name + ".mov";
        options_.windowTitle = "Daubery" + Localized("NavigationStrings", "exportDlgTitle");
        options_.actionButtonLabel = Localized("NavigationStrings", "exportBtnTitle");
    }
};

} // namespace

std::string ChooseMovieDestination(const std::string& showName) {
    MoviePanel panel(showName.empty() ? std::string("Slide Show") : showName);
    panel.SetStartLocation(plat::documentsFolder());
    plat::logf(plat::LogLevel::Info, "export: movie panel for \"%s\"", showName.c_str());
    std::string folder;
    // The tests run in order, so the selection is asked for only after a valid reply. The folder
    // comes from the selection and the file name from the reply; if either fails, the result is
    // empty, as for a cancel.
    if (panel.Run() != 0 || !panel.replyValid() || panel.GetNthSelection(0, &folder) != 0 ||
        panel.reply().saveFileName.empty())
        return {};
    std::string path = folder + "/" + panel.reply().saveFileName;
    // "Trip" becomes "Trip.mov". The size test comes first because size() - 4 would wrap on a
    // shorter path.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".mov") != 0) path += ".mov";
    return path;
}

} // namespace Pictorion
