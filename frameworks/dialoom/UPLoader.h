#pragma once
// UPLoader: loads a panel bundle into the process, makes one instance of its
// principal class and runs it modally. One loader per process. The panel is
// reached only through its interface in this process; nothing is published
// for other processes to reach.

#include "frameworks/dialoom/UPUniPanel.h"

#include <memory>
#include <string>

// The run-loop mode in which a panel's pending messages are handled.
inline const std::string kUPConnectionReplyMode = "UPConnectionReplyMode";

class UPLoader {
  public:
    static UPLoader& sharedInstance();
    ~UPLoader();
    UPLoader(const UPLoader&) = delete;
    UPLoader& operator=(const UPLoader&) = delete;

    // Releases any loaded panel; then loads the bundle at `path` and makes
    // its principal class. Null when there is no path, the bundle cannot be
    // loaded or has no principal class.
    std::shared_ptr<UPUniPanel> loadPanelFromBundleAtPath(const std::string& path);
    // Lets the main run loop take one turn in the reply mode, then answers
    // the loaded panel, or null.
    std::shared_ptr<UPUniPanel> loadedPanel();
    // Runs the loaded panel modally; returns at once without one.
    void runPanel();
    // The panel went away: announces kUPPanelDidDieNotification on the
    // default centre with the panel as object, then releases the panel.
    void panelDidDie();
    // Called by a panel once it is ready.
    void panelLoaded();
    bool isPanelLoaded() const { return panelLoaded_; }

  private:
    UPLoader() = default;
    void releasePanel();

    std::shared_ptr<UPUniPanel> panel_;
    bool panelLoaded_ = false;
};
