#pragma once
// The easel's operations on pictures and projects that its messages call:
// saving before a switch, the open dialog, the kept slide show, the slides
// folder, the name dialog of small-kids mode and adding to the slide show.
// The program's own form (REasel_Pages.cpp) saves through the save dialog
// when a picture needs one and in place otherwise, asks before changes are
// lost and reports every failure; it reaches the folders, the dialogs and
// the user's slide show through a host that tests replace.

#include "documents/users/PortfolioServices.h"
#include "framework/events/RMessage.h"
#include "framework/files/filePath.h"
#include "interface/slideshows/RSlideShowDocument.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace Pictorion {

class CListener;
class REasel;
class RPage;

class REaselPictures {
  public:
    virtual ~REaselPictures() = default;

    // Saves the current picture for a command (281, 282, the save-first
    // replies); the save dialog always when forced. True when it saved.
    virtual bool SaveBeforeSwitch(REasel& easel, RMessage& message, bool forceDialog) = 0;
    // The open dialog (the idea folder's in idea mode); true when a picture
    // was opened.
    virtual bool RunOpenDialog(REasel& easel, bool ideaMode) = 0;
    // The kept slide show offered for saving with the text of table
    // "FileStrings"; false when the child cancelled.
    virtual bool ConfirmSaveProject(REasel& easel, const char* textKey) = 0;
    // Chooses the slides folder (open, 265, 5597).
    virtual void SetSlidesFolder(REasel& easel) = 0;
    // Small-kids mode: the name dialog for a modified picture, and its
    // reply (1444).
    virtual void OpenNameDialog(REasel& easel) = 0;
    virtual void NameDialogReply(REasel& easel, RMessage& message) = 0;
    // 301: the current picture goes into the slide show.
    virtual void AddToSlideShow(REasel& easel) = 0;
    // The page count of the closed slide-show document the portfolio keeps;
    // -1 when it keeps none. It forgets its current picture; 5599 opens it.
    virtual int16_t KeptSlideShowPageCount() = 0;
    virtual void ForgetKeptSlideShowPicture() = 0;
    virtual void OpenKeptSlideShowPicture(REasel& easel) = 0;
    virtual void DeleteKeptSlideShow() = 0;
    // Whether a save dialog is running.
    virtual bool IsSaveDialogRunning() = 0;
    // Before the program ends without a question: a changed current picture
    // is written with no dialog and no alert, over its own file (a new
    // picture under its untitled name), else (a template, an idea, an erased
    // picture, a file changed outside or one that cannot be written) under a
    // free name in the child's pictures folder; a kept slide show with
    // changes is written to its own file. 0 when all was kept, else the
    // first failure.
    virtual int32_t KeepForQuit(REasel& easel) = 0;
};

// The program's own form.
REaselPictures& ProgramEaselPictures();

// ---- what the program's form works with ----

// The project (slide-show) document as the easel uses it: the slide-show
// layer makes it; the portfolio keeps it aside while the child paints.
class REaselProject : public RPortfolioDocument {
  public:
    // The most pages a project holds.
    static constexpr int16_t kMaxPages = 96;

    // What saving in place throws when the file changed on disk since it
    // was read.
    class ModifiedOutside : public std::exception {
      public:
        explicit ModifiedOutside(const fileSpec& path) : path_(path) {}
        const fileSpec& GetPath() const { return path_; }

      private:
        fileSpec path_;
    };

    virtual fileSpec GetFile() const = 0;
    virtual int16_t GetPageCount() const = 0;
    // Writes the project to the path: 0; 10300 no access; 10313 no room;
    // 10355 another failure; 10606 a value too long for the writer. With
    // the check, a file changed on disk throws ModifiedOutside.
    virtual int32_t SaveToFile(const fileSpec& path, bool checkOutside) = 0;
    // The picture becomes a new last page: 0, or 1 when the document
    // already holds kMaxPages.
    virtual int32_t AddPage(const fileSpec& picture) = 0;
    virtual bool HasUnsavedChanges() const = 0;
    virtual bool IsModifiedOutside() const = 0;
    // The picture the builder shows; invalid when none.
    virtual fileSpec GetCurrentPicture() const = 0;
    virtual void ForgetCurrentPicture() = 0;
    // The settings of a new project, set without writing.
    virtual void SetNewProjectItems() = 0;
    // Set to 1 after a successful project save.
    virtual void SetSavedFlag(int16_t value) = 0;
};

// The name dialog of small-kids mode, as the easel drives it.
class REaselNameDialog {
  public:
    using NameCheck = std::function<int16_t(const char* name)>;
    virtual ~REaselNameDialog() = default;
    // Shows the dialog with the prompt's text box, the initial name, the
    // check of a typed name (0 free, 1 taken: the warning, other: no
    // access) and the warning for a taken name.
    virtual void Open(int16_t prompt, const std::string& initial, NameCheck check,
                      int16_t takenWarning) = 0;
    // The answer (1396 OK) and the accepted name.
    virtual int16_t Answer() const = 0;
    virtual std::string Name() const = 0;
    // The data of the dialog's reply message.
    virtual const void* Identity() const = 0;
};
using REaselNameDialogMaker =
    std::function<std::unique_ptr<REaselNameDialog>(CListener* owner, uint32_t reply)>;
// The application installs its name dialog; answers the previous maker.
REaselNameDialogMaker SetEaselNameDialogMaker(REaselNameDialogMaker maker);

// The slide-show layer installs the maker of project documents; without
// one no project can be made.
using RDocumentMaker = std::function<std::unique_ptr<REaselProject>(const fileSpec& path)>;
RDocumentMaker SetProjectDocumentMaker(RDocumentMaker maker);

// Where the picture operations find folders, dialogs and the user's slide
// show. The program's host reads the folder layout, the dialogs, the
// portfolio and the preferences; tests install their own.
class REaselPictureHost {
  public:
    virtual ~REaselPictureHost() = default;
    // A folder of the layout (Paths::NavigationID); invalid when none.
    virtual fileSpec NavigationFolder(int32_t id) = 0;
    // The folder an open dialog kind remembers (4 the idea folder, 1
    // pictures); invalid when none.
    virtual fileSpec DialogFolder(int16_t kind) = 0;
    // The save dialog of a document kind: 0 with the chosen path, 1 when
    // cancelled, else the dialog's error (10310 a path too long).
    virtual int32_t RunSaveDialog(int kind, const std::string& name, const std::string& extension,
                                  std::string* chosen) = 0;
    virtual bool IsSaveDialogRunning() = 0;
    // The page written to the path (RPage::SaveAs, which may throw
    // RPage::PageModifiedOutside when asked to check).
    virtual int32_t WritePage(RPage& page, const fileSpec& path, bool checkOutside) = 0;
    // The open dialog of the pictures (kind 116) or of the idea folder
    // (239); invalid when cancelled.
    virtual fileSpec RunOpenDialog(int16_t dialogKind) = 0;
    virtual std::unique_ptr<REaselNameDialog> MakeNameDialog(CListener* owner, uint32_t reply) = 0;

    // ---- the portfolio ----
    virtual REaselProject* KeptDocument() = 0;
    virtual void KeepDocument(std::unique_ptr<REaselProject> document) = 0;
    virtual void DeleteKeptDocument() = 0;
    virtual std::unique_ptr<REaselProject> MakeDocument(const fileSpec& path) = 0;
    // "MaxProjectSize" of "PortfolioSettings"; 0 without a limit.
    virtual int32_t MaxProjectSize() = 0;
    // "UntitledProjName" of "Paths".
    virtual std::string UntitledProjectName() = 0;
    // A project entry ("udno") for the path unless an equal one is there:
    // false when it was.
    virtual bool AddProjectEntry(const fileSpec& path) = 0;
    virtual void AddSavedSlideShow(const fileSpec& path) = 0;

    // ---- the preferences ----
    // A text of the current user's preferences; empty when none.
    virtual std::string UserText(const char* key) = 0;
    virtual void SynchronizePreferences() = 0;
};
// Installs a host (null: the program's); answers the previous one.
REaselPictureHost* SetEaselPictureHost(REaselPictureHost* host);

// A slide's settings from the user's transition defaults ("Transition
// Effect" 4, "Transition Sound Effect" 4, "Slide Show Interval" 7 s).
void LoadTransitionDefaults(SlideSettings& settings);

} // namespace Pictorion
