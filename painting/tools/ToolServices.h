#pragma once
// What the drawing tools and the tool manager ask of the application shell
// and the paint zone: the application object's message operation, the main
// window's message operation and menu bar, the canvas's hot spot and the
// current module's hot-spot list, the canvas drawing port, the current
// colour, whether sounds are on, the display scale, the current page and
// the content files. The application installs its services; tests install
// fakes. Without them messages go nowhere, there is no canvas port, page or
// main window, the colour is black, there is no mode record, the scale is 1,
// there is no content manager and no texture is chosen.

#include "framework/events/RMessage.h"
#include "framework/graphics/dcColor.h"

#include <cstdint>

class wkxMenu;

namespace Pictorion {

class RPage;

// Messages the tools hand the application object.
constexpr uint32_t kMsgInteractionBegins = 5581;
constexpr uint32_t kMsgInteractionEnded = 5582;
constexpr uint32_t kMsgSuspendAutoHelp = 5584;
constexpr uint32_t kMsgResumeAutoHelp = 5585;
// Messages a whole-canvas eraser hands the current module: it begins (the
// module's tools stand still) and it ended.
constexpr uint32_t kMsgEraserBegins = 299;
constexpr uint32_t kMsgEraserEnded = 298;
// Message the tool manager hands the main window: dispatch a cursor update.
constexpr uint32_t kMsgMainWindowCursorUpdate = 55;
// Message to the current module's hot-spot list: evaluate the cursor at the
// pointer again.
constexpr uint32_t kMsgHotSpotCursorUpdate = 104;

// The application's sound setting as the tools read it.
enum class RToolSoundSetting : int16_t {
    NoModeRecord = -1, // no mode record exists
    Off = 0,
    On = 1,
};

class RToolServices {
  public:
    virtual ~RToolServices() = default;

    // The application object's message operation.
    virtual void TellApplication(RMessage& message) = 0;

    // The main window: whether there is one, its message operation, the
    // menu attached to it (none when none) and putting another in its place.
    virtual bool HasMainWindow() = 0;
    virtual void TellMainWindow(RMessage& message) = 0;
    virtual wkxMenu* MainWindowMenuBar() = 0;
    virtual void SetMainWindowMenuBar(wkxMenu* menu) = 0;

    // When the current module is the easel and it has a canvas, the canvas
    // refreshes its hot spot; otherwise nothing.
    virtual void RefreshCanvasHotSpot() = 0;
    // The current module's hot-spot list's message operation; nothing
    // without one.
    virtual void TellHotSpotList(RMessage& message) = 0;

    // The application's canvas drawing port (0 for none).
    virtual uint16_t CanvasPort() = 0;
    // The colour word the colour picker set last.
    virtual dcColor CurrentColor() = 0;
    virtual RToolSoundSetting SoundSetting() = 0;
    // The canvas display scale: the mean of the document-to-screen
    // transform's horizontal and vertical scale.
    virtual float DisplayScale() = 0;

    // Marks the page open in the paint zone modified; nothing without one.
    virtual void MarkPageModified() = 0;

    // The content manager opens or closes the content file of the name;
    // 0, or 2 without a content manager.
    virtual int32_t OpenContentFile(const char* name, int16_t flag) = 0;
    virtual int32_t CloseContentFile(const char* name) = 0;

    // Whether the easel's canvas is placing a new object; false without one.
    virtual bool CanvasPlacesObject() { return false; }
    // The easel canvas's message operation; nothing without a canvas.
    virtual void TellCanvas(RMessage&) {}
    // The texture the easel's texture picker chose while the easel is the
    // current module: 0 for none (plain paper), else the texture's index.
    virtual int16_t TextureChoice() { return 0; }

    // The current module, for the whole-canvas erasers: whether there is
    // one; its hot-spot list's hover ended and its animations stopped, or
    // its hover started again; its current panel's enabled flag (-1 without
    // a panel) and setting it; a message to its message operation.
    virtual bool HasCurrentModule() { return false; }
    virtual void ResetModuleHotSpots() {}
    virtual void RestartModuleHotSpots() {}
    virtual int16_t CurrentPanelEnabled() { return -1; }
    virtual void SetCurrentPanelEnabled(int16_t) {}
    virtual void TellModule(uint32_t) {}
    // The page open in the paint zone; none without one.
    virtual RPage* CurrentPage() { return nullptr; }
    // The main window's modal depth (0 outside modal states); 0 without one.
    virtual uint16_t ModalDepth() { return 0; }
};

// Installs the services (null removes them); answers the previous ones.
RToolServices* SetToolServices(RToolServices* services);
RToolServices* GetToolServices();

// The same through the installed services, with the answers above when
// none are installed.
void ToolTellApplication(uint32_t messageId);
uint16_t ToolCanvasPort();
dcColor ToolCurrentColor();
RToolSoundSetting ToolSoundSetting();
float ToolDisplayScale();
int32_t ToolOpenContentFile(const char* name, int16_t flag);
int32_t ToolCloseContentFile(const char* name);
int16_t ToolTextureChoice();

} // namespace Pictorion
