#pragma once
// The one application object of the process. The program's application class
// derives from it; the framework reaches it through wkxGetApplication().

#include "framework/core/wkxObject.h"
#include "framework/events/wkxEventWindow.h"
#include "framework/text/tString.h"

#include "platform/toolbox/AppleEvent.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Events.h"

#include <cstdint>
#include <memory>

namespace plat {
class Value;
}

using wkxCursorRef = const void*;

// Kinds of the pending document list.
enum : int32_t { kwkxNoDocuments = 0, kwkxOpenDocuments = 1, kwkxPrintDocuments = 2 };

// Raised internally when a document cannot become a path.
constexpr int32_t kwkxBadDocumentPath = -2110;

struct wkxRGBColor {
    uint16_t red, green, blue;
};
extern wkxRGBColor wkxForeColor; // black
extern wkxRGBColor wkxBackColor; // white

class wkxApplication : public wkxObject {
  public:
    wkxApplication(const char* name, int16_t value);
    wkxApplication(const wkxApplication&) = delete;
    wkxApplication& operator=(const wkxApplication&) = delete;
    // Deletes every window still in the window list.
    ~wkxApplication() override;

    bool isKindOf(const wkxClassRecord& record) const override;
    // The window that receives the application's mouse, command, keyboard,
    // menu and service events.
    virtual wkxEventWindow* eventWindow() = 0;
    // A property-list value describing the fonts, or none.
    virtual void getFontData(std::shared_ptr<plat::Value>* out) = 0;
    // After the active state changed; resumes the windows when active.
    virtual void activeChanged(bool active);
    // From the idle task, before the windows' idle.
    virtual void idle() {}
    // The application's own start-up; 0 on success.
    virtual int16_t initialize(int32_t kind, int16_t count, char** paths) = 0;
    // Non-zero: the event was consumed and is not dispatched.
    virtual int32_t preFilterEvent(plat::EventRecord&) { return 0; }
    // At process exit, once initialize succeeded.
    virtual void shutdown() {}
    virtual wkxEventWindow* mainWindow() = 0;
    // Passes the display's new configuration to every window.
    virtual void displayChanged(int16_t depth, int16_t width, int16_t height);
    // Non-zero allows quitting.
    virtual int16_t mayQuit() { return 1; }
    // The main bundle's identifier, read on first use.
    virtual tString identifier();
    virtual plat::OSStatus handleCarbonEvent(plat::CarbonEvent& event);
    virtual int16_t handleAppleEvent(const plat::AppleEvent&, plat::AppleEvent*, long) {
        return int16_t(plat::kAEEventNotHandled);
    }
    virtual int16_t openApplication(const plat::AppleEvent&, plat::AppleEvent*, long) { return 0; }
    virtual int16_t quitApplication(const plat::AppleEvent& event, plat::AppleEvent* reply,
                                    long refcon);
    virtual int16_t openDocuments(const plat::AppleEvent& event, plat::AppleEvent* reply,
                                  long refcon);
    virtual int16_t printDocuments(const plat::AppleEvent& event, plat::AppleEvent* reply,
                                   long refcon);
    virtual int16_t displayNotice(const plat::AppleEvent* event, plat::AppleEvent* reply,
                                  long refcon);

    const tString& name() const { return name_; }
    wkxCursorRef savedCursor() const { return savedCursor_; }

  protected:
    // Collects the documents of an open- or print-documents event into the
    // pending document list.
    int16_t collectDocuments(const plat::AppleEvent& event, int32_t kind);

  private:
    tString identifier_;
    plat::EventHandlerRef handler_;
    wkxCursorRef savedCursor_ = nullptr;
    tString name_;
    int16_t value_;
};

// The application object, or none.
wkxApplication* wkxGetApplication();

// The pending document list.
int32_t wkxDocumentKind();
int16_t wkxDocumentCount();
char** wkxDocumentPaths();
void wkxFreeDocuments();

// The text of the string resource with this id; empty when missing.
tString wkxLoadStringResource(int16_t id);

// Where the application's identifier comes from (the bundle service).
using wkxIdentifierSource = tString (*)();
void wkxSetIdentifierSource(wkxIdentifierSource source);
