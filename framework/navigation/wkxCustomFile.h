#pragma once
// The program's open and save dialogs with custom controls: the controls of
// a 'DITL' go into the dialog's custom area, and one callback hears a
// notice for each step of the dialog's life and each custom-control action.
// The open dialog's callback also decides which files and folders are
// listed and whether a preview was drawn; the save dialog reports its
// format pop-up's choices. Each constructor runs its dialog to the end.

#include "framework/files/filePath.h"
#include "framework/navigation/NavigationBase.h"
#include "platform/core/String.h"

#include <cstdint>

// A custom control, by its identifier in the dialog (0: none).
using wkxNavControlRef = int16_t;

// Notice codes of the open dialog.
enum : int16_t {
    kwkxGetFileSelect = 0,
    kwkxGetFileStart = 1,
    kwkxGetFileEnd = 2,
    kwkxGetFileMouseDown = 3,
    kwkxGetFilePreview = 4,
    kwkxGetFileShowFile = 5,
    kwkxGetFileShowFolder = 6,
    kwkxGetFileBeforeCreate = 7,
    kwkxGetFileTypePopup = 8,
    kwkxGetFileAccept = 9,
    kwkxGetFileAfterRun = 10,
};

// Notice codes of the save dialog.
enum : int16_t {
    kwkxPutFileStart = 1,
    kwkxPutFileMouseDown = 4,
    kwkxPutFileBeforeCreate = 6,
    kwkxPutFileAccept = 7,
    kwkxPutFileAfterRun = 8,
    kwkxPutFileFormat = 9,
    kwkxPutFileSelect = 10,
};

struct wkxGetFileNotice {
    int16_t code = 0;
    int16_t value = 0;
    int16_t rect[4] = {0, 0, 0, 0};
    wkxNavControlRef control = 0;
    int32_t item = 0;
    fileSpec file;
    // The event's plat::NavCBRec; the plat::NavDialogCreationOptions for
    // codes 7 and 10.
    void* parameters = nullptr;
};

struct wkxPutFileNotice {
    int16_t code = 0;
    int16_t value = 0;
    int16_t reserved = 0;
    int16_t rect[4] = {0, 0, 0, 0};
    wkxNavControlRef control = 0;
    int32_t item = 0;
    fileSpec file;
    // The event's plat::NavCBRec; the plat::NavDialogCreationOptions for
    // codes 6 and 8; the plat::NavDialog for code 9.
    void* parameters = nullptr;
};

// The result counts only where the notice asks a question (4, 5, 6).
using wkxGetFileCallback = bool (*)(wkxGetFileNotice& notice, void* userData);
using wkxPutFileCallback = bool (*)(wkxPutFileNotice& notice, void* userData);

// The command identifier of the save dialog's format pop-up.
inline constexpr uint32_t kwkxFormatPopupCommand = 0x66706F70; // 'fpop'
inline constexpr int32_t kwkxEventNotHandled = -9874;

class wkxCustomGetFile : public FileGetter {
  public:
    // Runs the dialog. text is not used; customItems is a 'DITL' identifier
    // (0: none); startFolder may be NULL.
    wkxCustomGetFile(const char* text, int16_t customItems, const fileSpec* startFolder,
                     wkxGetFileCallback callback, void* userData);
    ~wkxCustomGetFile() override = default;

    // The chosen file's URL, NULL without a choice, and its file record.
    const plat::FileURLRef& chosenURL() const { return chosen_; }
    const fileSpec& chosenFile() const { return spec_; }
    int16_t customItems() const { return customItems_; }

  protected:
    void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) override;
    bool Preview(plat::NavCBRec& parameters) override;
    bool Filter(const plat::NavItem& item, plat::NavFilterMode mode) override;

  private:
    bool send(wkxGetFileNotice& notice);

    int16_t customItems_;
    wkxGetFileCallback callback_;
    void* userData_;
    int16_t flagA_ = 1;
    int16_t flagB_ = 0;
    plat::FileURLRef chosen_;
    fileSpec spec_;
};

class wkxCustomPutFile : public FileDesignator {
  public:
    // Runs the dialog. defaultName may be NULL (then the localised default
    // file name); customItems is a 'DITL' identifier whose second control
    // is the format pop-up; startFolder may be NULL.
    wkxCustomPutFile(plat::StringRef defaultName, int16_t customItems, const fileSpec* startFolder,
                     wkxPutFileCallback callback, void* userData);
    ~wkxCustomPutFile() override = default;

    int16_t customItems() const { return customItems_; }
    // The format pop-up's command handler: notice 9 for its command; never
    // handles the event, so the pop-up's own handling goes on.
    int32_t FormatPopupCommand(uint32_t commandID);

  protected:
    void HandleNavEvent(plat::NavSelector selector, plat::NavCBRec& parameters) override;

  private:
    bool send(wkxPutFileNotice& notice);
    int32_t runWithFallbacks(const fileSpec* startFolder);

    int16_t customItems_;
    wkxPutFileCallback callback_;
    void* userData_;
    int16_t flagA_ = 1;
    int16_t flagB_ = 0;
    fileSpec spec_;
    wkxNavControlRef formatPopup_ = 0;
};
