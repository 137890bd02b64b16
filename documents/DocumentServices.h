#pragma once
// What the picture documents need of the application shell: the file types
// stamped on saved pictures and templates, the top of the application's
// stack of undo managers, the easel and its current panel, the disk-space
// check, the template folder, the user's preferences and the canvas's drag
// service of movable bitmaps; the current page and slide show, the busy
// cursor, the canvas's ports and the page-sound setting. The application
// installs its services; tests install fakes. Without them there is no
// page, no easel and no undo manager, the disk has room, files get the
// default types below, and the canvas's ports are the stage's.

#include "framework/events/RMessage.h"

#include <cstdint>

class fileSpec;

namespace Pictorion {

class UndoManager;
class RPageObject;
class RPathAnimationsRegistry;
class RBitmapDragService;
class CListener;
class RPage;
class RSlideShowDocument;

// Messages to the easel: before and after an object is removed, and the
// page changed (redraw and refresh the panels).
constexpr uint32_t kEaselObjectRemovalMessage = 244;
constexpr uint32_t kEaselPageChangedMessage = 280;
// The template dialog kind, whose folder makes a picture a template.
constexpr int16_t kTemplateDialogKind = 4;

// The creator code of every picture and template file.
constexpr uint32_t kDocumentCreator = fourCC("DBSC");
// The types stamped on pictures and templates while no application is there
// to read them from the bundle's document types.
constexpr uint32_t kDefaultPictureFileType = fourCC("DBPF");
constexpr uint32_t kDefaultTemplateFileType = fourCC("DBPT");

class RDocumentServices {
  public:
    virtual ~RDocumentServices() = default;
    virtual uint32_t GetPictureFileType() = 0;
    virtual uint32_t GetTemplateFileType() = 0;
    // The top undo manager (the first is made on demand); null when none.
    virtual UndoManager* GetUndoManager() = 0;

    // ---- the easel, while it is the current module ----
    virtual bool IsEaselCurrent() { return false; }
    // Sends the easel a message (identifier only, no data, value 0).
    virtual void TellEasel(uint32_t /*message*/) {}
    // The current panel closes its edit frames.
    virtual void CloseCurrentPanel() {}
    // The current panel refreshes itself.
    virtual void RefreshCurrentPanel() {}
    // The number of object frames of the current panel's frame maker.
    virtual int16_t CountObjectFrames() { return 0; }
    // The current frame of the current panel's frame maker lets go of the
    // object when it edits it (the object is being deleted).
    virtual void ForgetFrameObject(RPageObject* /*object*/) {}
    // The current panel's frame maker goes, so that no edit frame refers to
    // an object being stamped into the picture; and is made again after.
    virtual void DeleteFrameMaker() {}
    virtual void MakeFrameMaker() {}
    // The easel's canvas listens to a page's new path animations.
    virtual void ListenToPathAnimations(RPathAnimationsRegistry* /*registry*/) {}
    // The movable-bitmap drag service of the canvas; null when none.
    virtual RBitmapDragService* GetBitmapDragService() { return nullptr; }
    // While the easel's current panel is the text panel: takes it out of
    // the easel's listeners (true), so that a text undo's update of the
    // panel is not taken for a change of the panel's own; and back in.
    virtual bool DetachTextPanel() { return false; }
    virtual void ReattachTextPanel() {}
    // While the easel's current panel is the text panel, it shows the
    // styles of the edited text again (after an undone or redone paste).
    virtual void RefreshTextPanelStyles() {}

    // ---- the main window's Edit items ----
    // The enabled states of the four Edit items that a movie's edit frame
    // keeps while it is open, and back.
    virtual void GetEditItemsEnabled(uint8_t /*states*/[4]) {}
    virtual void SetEditItemsEnabled(const uint8_t /*states*/[4]) {}

    // ---- the shell and the user ----
    // True, after its own alert, when the start-up volume has less than one
    // megabyte free.
    virtual bool CheckFreeDiskSpace() { return false; }
    // The folder of a file dialog kind; false when it has none.
    virtual bool GetDialogFolder(int16_t /*kind*/, fileSpec* /*out*/) { return false; }
    // A number from the current user's preferences; false when absent.
    virtual bool GetUserNumber(const char* /*key*/, double* /*out*/) { return false; }

    // ---- the application's state ----
    // The page the application shows; null when none.
    virtual RPage* GetCurrentPage() { return nullptr; }
    // The slide show the application has open; null when none.
    virtual RSlideShowDocument* GetCurrentDocument() { return nullptr; }
    // The application object as the target of posted messages; null when
    // none.
    virtual CListener* GetApplicationListener() { return nullptr; }
    // Removes the top undo manager, its listeners told first ("umwi"); with
    // no manager left the current page's trash is emptied.
    virtual void PopUndoManager() {}
    // The busy cursor: shown (whether it was shown now) and hidden again.
    virtual bool ShowBusyCursor() { return false; }
    virtual void HideBusyCursor() {}
    // Whether the easel's current panel is the audio panel.
    virtual bool IsAudioPanelCurrent() { return false; }
    // The canvas shows the current page again.
    virtual void ShowCurrentPage() {}
    // The picture port (the painted canvas) and the composition port of the
    // canvas: the stage's canvas and composition ports unless replaced.
    virtual uint16_t GetCanvasPicturePort();
    virtual uint16_t GetCanvasCompositionPort();
    // Where page sounds play: 1 always, 2 only in the slide-show builder, 3
    // only outside it (0: nowhere); and whether the builder is the current
    // module.
    virtual int16_t GetPageSoundSetting() { return 1; }
    virtual bool IsSlideShowBuilderCurrent() { return false; }

    // ---- the application and its modules ----
    virtual bool HasCurrentModule() { return false; }
    // The easel's question about the current picture's unsaved changes:
    // 1 stop (cancelled, or the save failed), 0 go on.
    virtual int16_t ConfirmEaselSaveChanges() { return 0; }
    // Posts the message through the current module's sender to the
    // application; false when nothing was posted.
    virtual bool PostToApplication(RMessage& /*message*/) { return false; }
    // Hands the message to the application's message operation at once.
    virtual void TellApplication(RMessage& /*message*/) {}
};

// Installs the services (null removes them); answers the previous ones.
RDocumentServices* SetDocumentServices(RDocumentServices* services);
RDocumentServices* GetDocumentServices();

uint32_t GetPictureFileType();
uint32_t GetTemplateFileType();
UndoManager* GetUndoManager();
bool IsEaselCurrent();
// Nothing unless the easel is the current module.
void TellEasel(uint32_t message);
void CloseCurrentPanel();
void RefreshCurrentPanel();
bool CheckFreeDiskSpace();
RBitmapDragService* GetBitmapDragService();
RPage* GetCurrentPage();
void PopUndoManager();
uint16_t GetCanvasPicturePort();
uint16_t GetCanvasCompositionPort();

// Shows the busy cursor for its lifetime (hidden again only when it was
// shown here).
class RBusyCursor {
  public:
    RBusyCursor();
    ~RBusyCursor();
    RBusyCursor(const RBusyCursor&) = delete;
    RBusyCursor& operator=(const RBusyCursor&) = delete;

  private:
    bool shown_;
};

} // namespace Pictorion
