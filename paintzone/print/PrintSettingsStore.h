#pragma once
// The run's print settings: the user's page format and the print settings
// of pictures and of slide shows, kept in the user's dictionary of the
// application's preferences ("Page Format", "Print Paint Mode", "Print
// Slide Mode"), the layouts chosen last, the print-dialog extension's pane
// context and the job being run.

#include "framework/graphics/rects.h"
#include "platform/print/PrintTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Pictorion {

class RPrintJob;
class RPrintSource;
class PrintSettingsStore;

inline constexpr int32_t kPrintModeNone = 0;
inline constexpr int32_t kPrintModePictures = 150;
inline constexpr int32_t kPrintModeSlideShows = 151;

// Told to the application around the print dialog.
inline constexpr uint32_t kMsgPrintModalBegins = 5578;
inline constexpr uint32_t kMsgPrintModalEnds = 5573;

// Results of the pane handlers.
inline constexpr int32_t kPaneEventNotHandled = -9874;

// The print-dialog extension's record of the user's choices. The extension
// owns it; the program writes the handlers, the mode and the remembered
// layout before the dialog and reads the choices once it was accepted.
struct PrintPaneContext {
    using PaneEventHandler = int32_t (*)(uint32_t command, void* pane);
    using PreviewClickHandler = int32_t (*)(int16_t x, int16_t y, void* pane);
    PaneEventHandler paneEventHandler = nullptr;
    PreviewClickHandler previewClickHandler = nullptr;
    int32_t mode = 1;       // 1 pictures, 2 slide shows
    int32_t copies = 0;     // 0: the print dialog's value
    uint8_t collate = 0;
    int32_t layout = 1;     // 1 to 8
    uint8_t tiles[9] = {};  // non-zero: the tile is selected
    int32_t orientation = 2; // 1 portrait, 2 landscape
    int32_t paneReady = 0;
};

// The pane record the handlers are given: the pane's own values and where
// its preview is drawn (the print dialog's content coordinates).
struct PrintPane {
    PrintSettingsStore* store = nullptr;
    dcRect preview{};
    uint8_t stretch = 1;
    uint8_t mirror = 0;
    // Slide shows (mode 2): the first and last slide fields (0: none, the
    // field off), the orientation shown (1 portrait, 2 landscape) and
    // whether the child may change it.
    int32_t mode = 1;
    int32_t firstSlide = 0;
    int32_t lastSlide = 0;
    int32_t orientation = 2;
    bool orientationEnabled = true;
};

// The extension's exported entry: the context for the store, or null.
using PrintExtensionEntry = PrintPaneContext* (*)(PrintSettingsStore* store);

// The page format as page setup leaves it: the format and its scale (%).
struct StoredPageFormat {
    plat::PageFormat format;
    int32_t scale = 100;
};

class PrintSettingsStore {
  public:
    PrintSettingsStore();
    ~PrintSettingsStore();
    PrintSettingsStore(const PrintSettingsStore&) = delete;
    PrintSettingsStore& operator=(const PrintSettingsStore&) = delete;

    // The run's store; made on first use, gone at shutdown.
    static PrintSettingsStore& Get();

    // A new user name loads that user's page format and, when it loaded,
    // both print settings. The same name again does nothing.
    void SetUser(const std::optional<std::string>& name);
    const std::optional<std::string>& UserKey() const { return userKey_; }

    // The user's page format (landscape for a user without one); false
    // without a user or when it does not validate.
    bool LoadPageFormat();
    void LoadPrintSettings();
    bool HasPageFormat() const { return pageFormat_.has_value(); }
    const StoredPageFormat* PageFormat() const { return pageFormat_ ? &*pageFormat_ : nullptr; }

    // The accepted page setup: any scale is stored as 100 %; saved when the
    // format validates. True when it was saved.
    bool AcceptPageSetup(StoredPageFormat format);
    // Runs the page-setup dialog (orientation, scale, paper) over the
    // user's page format and accepts what the child chose. 0 when accepted.
    int16_t PageSetup();

    // The settings of a mode (pictures for every mode but slide shows).
    plat::PrintSettings& SettingsFor(int32_t mode);
    // Stores what a finished job leaves: the layout, both settings and the
    // page format.
    void JobFinished(int32_t layout, const StoredPageFormat& format, int32_t mode,
                     const plat::PrintSettings& settings);

    int32_t PictureLayout() const { return pictureLayout_; }
    int32_t SlideLayout() const { return slideLayout_; }

    // Prints the source in the mode: loads the extension (nothing happens
    // without it), sets up the pane context, runs a picture job with the
    // remembered layout. 0 when printed.
    int16_t Print(int32_t mode, RPrintSource& source);
    RPrintJob* CurrentJob() const { return currentJob_; }
    int32_t Mode() const { return mode_; }

    // The extension: true once loaded (a failed load is tried again).
    bool LoadExtension();
    PrintPaneContext* GetExtensionContext();
    // The entry the extension is reached through (tests: null for a missing
    // one); the program's own pane by default.
    static void SetExtensionEntry(PrintExtensionEntry entry);

    // The pane's commands ('4005' stretch, '4022' mirror, '4013' to '4015'
    // the picture layouts, '4099' shown, '4100' redraw) for the current job;
    // kPaneEventNotHandled without one or for another command.
    static int32_t PaneEventHandler(uint32_t command, void* pane);
    static int32_t PreviewClickHandler(int16_t x, int16_t y, void* pane);
    // The slide fields of the pane changed (-1: empty): the slide job's
    // range follows, cut to its layout's span.
    static int32_t OnPageRangeChanged(void* pane, int32_t first, int32_t last);

  private:
    void save(const char* key, const std::string& flat) const;
    // The user's page format, else the session's across the sheet.
    void ensurePageFormat();

    RPrintJob* currentJob_ = nullptr;
    int32_t mode_ = kPrintModeNone;
    std::optional<StoredPageFormat> pageFormat_;
    plat::PrintSettings pictureSettings_;
    plat::PrintSettings slideSettings_;
    std::optional<std::string> userKey_;
    bool extensionLoaded_ = false;
    int32_t pictureLayout_ = 1;
    int32_t slideLayout_ = 4;
};

// Flattened records as the preferences hold them; nothing from a record
// that cannot be read.
std::string FlattenPageFormat(const StoredPageFormat& format);
std::optional<StoredPageFormat> UnflattenPageFormat(const std::string& flat);
std::string FlattenPrintSettings(const plat::PrintSettings& settings);
std::optional<plat::PrintSettings> UnflattenPrintSettings(const std::string& flat);

// The program's own print-dialog pane's entry.
PrintPaneContext* getPDECallbackContext(PrintSettingsStore* store);

} // namespace Pictorion
