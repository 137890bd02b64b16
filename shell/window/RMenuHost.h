#pragma once
// What the main window's menu commands ask of the application beyond its
// window host: the mode record they switch, the log-in mode, the easel's and
// the picker's parts, the undo manager on top, the per-user values, the
// program's state (libraries installed, free space, clipboard switch) and the
// windows other parts open. The application's host implements it beside
// RDisplayWindowHost; tests use a double.

#include "platform/core/Value.h"

#include <cstdint>

namespace Pictorion {

class IEaselCommands;
class IPickerView;
class UndoManager;
struct RAppState;

class RMenuHost {
  public:
    virtual ~RMenuHost() = default;

    // The mode record, to read and switch; null when there is none.
    virtual RAppState* ModeRecord() = 0;
    virtual bool IsLoginless() = 0;
    // The easel's and the picker's parts while that screen is current.
    virtual IEaselCommands* EaselCommands() = 0;
    virtual IPickerView* PickerView() = 0;
    // The top undo manager (made when there is none).
    virtual UndoManager* TopUndoManager() = 0;
    // The sounds-on word and the stage's sound switch.
    virtual void SetSoundsEnabled(bool on) = 0;

    // The current user's values; a null value removes one. Stored values
    // are written to disk.
    virtual plat::ValueRef CopyUserValue(const char* key) = 0;
    virtual void SetUserValue(const char* key, const plat::ValueRef& value) = 0;

    // The content libraries are installed on this computer.
    virtual bool LibrariesInstalled() = 0;
    // The start-up volume has less than one megabyte free (the check tells
    // the child).
    virtual bool StartupVolumeShort() = 0;
    // The application's clipboard-enable word.
    virtual int16_t ClipboardEnabled() = 0;
    // A page is open in the paint zone.
    virtual bool HasCurrentPage() = 0;
    // What some items open is there: the slide-show builder, the
    // preferences panel, the user's guide (its file or its address).
    // Without it the item is dimmed.
    virtual bool HasSlideShowBuilder() = 0;
    virtual bool HasPreferencesPanel() = 0;
    virtual bool HasUsersGuide() = 0;

    // Windows and runs of other parts.
    virtual void OpenAboutWindow() = 0;
    virtual void RunPreferences() = 0;
    virtual void CopyDiscContent() = 0;
    virtual void MailPicture() = 0;
    virtual void OpenUsersGuide() = 0;
    // Every text object of the current page checks its spelling again.
    virtual void RecheckPageSpelling(bool on) = 0;
};

} // namespace Pictorion
