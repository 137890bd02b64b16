#pragma once
// The easel's operations on pictures and projects that its messages call:
// saving before a switch, the open dialog, the kept slide show, the slides
// folder, the name dialog of small-kids mode and adding to the slide show.
// The program's own form saves in place and keeps no slide show; tests
// use a recording double.

#include "framework/events/RMessage.h"

#include <cstdint>

namespace Pictorion {

class REasel;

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
};

// The program's own form: saves in place (SaveCurrentPage), has no open
// dialog and no slide show yet.
REaselPictures& ProgramEaselPictures();

} // namespace Pictorion
