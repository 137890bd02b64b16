#pragma once
// The open panel run as a modal controller: one file at a time, never a
// folder, over the file dialogs of platform/navigation. Options in:
// "RunForDirectoryKey" (a file URL or absolute path of the folder to start
// in), "FileTypesKey" (the allowed file name extensions), "DefaultButtonTitleKey"
// and "OpenPanelTitleKey"; out: "UsersSelectionKey" (the chosen file's URL).

#include "framework/bridges/RCocoaWindowController.h"

#include "platform/navigation/NavDialog.h"

#include <string>
#include <vector>

inline constexpr const char* kRunForDirectoryKey = "RunForDirectoryKey";
inline constexpr const char* kFileTypesKey = "FileTypesKey";
inline constexpr const char* kDefaultButtonTitleKey = "DefaultButtonTitleKey";
inline constexpr const char* kOpenPanelTitleKey = "OpenPanelTitleKey";
inline constexpr const char* kUsersSelectionKey = "UsersSelectionKey";

// The modal results of a panel run.
inline constexpr int32_t kRCocoaOpenPanelOK = 1;
inline constexpr int32_t kRCocoaOpenPanelCancel = 0;

class RCocoaOpenPanelController : public RCocoaWindowController {
  public:
    // What the panel shows and what it chose.
    struct Panel {
        std::string title;
        std::string prompt;  // the default button's title
        std::string chosen;  // the chosen file's absolute path, or empty
    };

    static constexpr const char* kClassName = "RCocoaOpenPanelController";
    // Makes the class known to RCocoaWindowHandle under kClassName.
    static void registerByName();

    RCocoaOpenPanelController() = default;

    // Reads the options it knows; values of the wrong type are ignored.
    void setInputOptions(const plat::ValueRef& options) override;
    // Runs the open dialog in the folder with the types; kRCocoaOpenPanelOK
    // when one file was chosen, else kRCocoaOpenPanelCancel.
    int32_t performRunModal() override;
    plat::ValueRef outputOptions() const override;

    const Panel& panel() const { return panel_; }
    const std::string& directory() const { return directory_; }
    const std::vector<std::string>& fileTypes() const { return fileTypes_; }

    // Whether the panel lists a file of this name (folders always show).
    bool allowsFileName(const std::string& name) const;

  private:
    Panel panel_;
    std::string directory_;
    std::vector<std::string> fileTypes_;
};
