#pragma once
// What the stamp editor asks of the program around it: a fresh undo
// manager over the main window's and back, the main window's modal menus
// and the menus of the easel after, message 280 to the easel, the
// program's paint colour (which tints the image cursors), sounds placed at
// a stage point, and the live keyboard and mouse button. The program gives
// the real one; tests a fake.

#include "framework/graphics/dcColor.h"

#include <cstdint>

namespace Pictorion {

class CListener;
class UndoManager;

class IStampEditorHost {
  public:
    virtual ~IStampEditorHost() = default;

    // A new undo manager on top of the application's, and taking it off
    // again.
    virtual UndoManager* PushUndoManager() = 0;
    virtual void PopUndoManager() = 0;
    // The main window's menus go modal; after the editor, the easel's menus
    // come back (the restricted ones in small-kids mode, set 128 otherwise)
    // and the easel hears 280 (its edit state), when it is the current
    // module.
    virtual void SetModalMenus() = 0;
    virtual void RestoreEaselMenus() = 0;
    // The main window's broadcaster takes and lets go of a listener.
    virtual void AddMainWindowListener(CListener* listener) = 0;
    virtual void RemoveMainWindowListener(CListener* listener) = 0;

    // The program's paint colour; setting it tints the image cursors.
    virtual dcColor GetProgramColour() = 0;
    virtual void SetProgramColour(dcColor colour) = 0;

    // A sound of the open content played at a stage point, stopped, and
    // every sound of the editor stopped.
    virtual void PlaySound(int16_t soundId, int32_t point) = 0;
    virtual void StopSound(int16_t soundId) = 0;

    // Live: the keyboard modifiers (1 control, 2 command, 4 shift, 8
    // option) and whether the mouse button is held.
    virtual uint8_t Modifiers() = 0;
    virtual bool IsMouseButtonDown() = 0;
};

} // namespace Pictorion

namespace Pictorion {

// The parts of the host the program's own layers answer: sounds on the
// stage's channels, placed at the point; the live keyboard and mouse; the
// main window's broadcaster through the paint zone's services.
class RStampEditorLiveHost : public IStampEditorHost {
  public:
    void AddMainWindowListener(CListener* listener) override;
    void RemoveMainWindowListener(CListener* listener) override;
    void PlaySound(int16_t soundId, int32_t point) override;
    void StopSound(int16_t soundId) override;
    uint8_t Modifiers() override;
    bool IsMouseButtonDown() override;
};

} // namespace Pictorion
