#pragma once
// What the global helpers ask of the subsystems above them: the program's
// alert (application shell), the current user's panel settings and values
// (users and preferences), and the picture canvas and its edit frames
// (paint zone). Each subsystem installs its implementation at start-up;
// tests install doubles. Until then the answers are the built-in ones.

#include "framework/graphics/dcPort.h"
#include "framework/graphics/rects.h"
#include "framework/text/tString.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pictorion {

// ---- the application shell: the alert ------------------------------------------------

class RAlertService {
  public:
    virtual ~RAlertService() = default;
    // Runs the modal alert of the kind; the chosen button's code.
    virtual int16_t RunAlert(const tString& text, int16_t kind, int32_t ignored,
                             const tString* second, int16_t first, int16_t last) = 0;
};
// The previous service. Without one an alert writes its text to the debug
// log and answers 0.
RAlertService* SetAlertService(RAlertService* service);

} // namespace Pictorion

int16_t VDriverRunAlert(const tString& text, int16_t kind, int32_t ignored, const tString* second,
                        int16_t first, int16_t last);
// The same from UTF-8 text and an optional Pascal string of UTF-8.
int16_t VDriverRunAlertC(const char* text, int16_t kind, int32_t ignored,
                         const unsigned char* second, int16_t first, int16_t last);

namespace Pictorion {

// ---- users and preferences: the current user's values -----------------------------------

class RUserPreferences {
  public:
    virtual ~RUserPreferences() = default;
    // A panel's `count` saved 16-bit values, -1 for each one not stored.
    virtual std::vector<int16_t> LoadPanelValues(const std::string& panel, int32_t count) = 0;
    // Stores the values as decimal text under "0", "1", ... of the panel's
    // section and synchronises the preferences.
    virtual void SavePanelValues(const std::string& panel, const std::vector<int16_t>& values) = 0;
    // Sets one value of the user's dictionary; a null value removes the key.
    virtual void SetUserValue(plat::ValueRef value, const std::string& key) = 0;
};
// The users layer installs the real one at start-up; without one, panel
// settings are neither read nor written.
RUserPreferences* SetUserPreferences(RUserPreferences* preferences);
RUserPreferences* GetUserPreferences();

// ---- the paint zone: the canvas and its frames ----------------------------------------------

// Sets a pen record's colour word to opaque black through dcColorSetNone.
void SetColorOpaqueBlack(dcPenRecord* pen);

// Called by the canvas when it is made, with its rectangle.
void SetCanvasRect(const dcRect& r);

class RPageObjectView;

// An object frame of the easel.
class RObjectFrame {
  public:
    virtual ~RObjectFrame() = default;
    virtual void SetRect(const dcRect& r) = 0;
    // Moves the edit frame's control to the packed centre point.
    virtual void MoveTo(int32_t packedCentre) = 0;
};

// The easel's frame maker: the edit frames of the page objects while the
// current panel is up. The one class the media driver, the panels and the
// paint zone all see.
class RFrameMaker {
  public:
    virtual ~RFrameMaker() = default;
    // Registers it for presses, movement and keys (mask 7).
    virtual void RegisterInput() {}
    // The object's frame, null when none.
    virtual RObjectFrame* FindFrame(const RPageObjectView*) { return nullptr; }
    // The frame being edited, null when none.
    virtual RObjectFrame* EditedFrame() { return nullptr; }
    // The index of the frame being edited, -1 when none.
    virtual int32_t EditedIndex() { return -1; }
    // Ends the edit of the frame being edited.
    virtual void EndEdit() {}
    // Opens the edit of the frame at the index again.
    virtual void BeginEdit(int32_t) {}
    // Hides or shows every frame but the one being edited.
    virtual void HideOtherFrames() {}
    virtual void ShowOtherFrames() {}
};

// The easel's frame maker while painting, else NULL.
RFrameMaker* SetFrameMaker(RFrameMaker* maker);
RFrameMaker* GetFrameMaker();

} // namespace Pictorion
