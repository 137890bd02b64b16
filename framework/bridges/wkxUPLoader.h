#pragma once
// Runs a panel bundle through the panel loader: loads it, gives the panel a
// delegate that keeps its result, passes options, hides and shows the panel
// with the application's activation, and runs it modally one level above the
// application's main window. wkxPreferences does this for the preferences
// panel.

#include "frameworks/dialoom/UPUniPanel.h"

#include "platform/core/Value.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/toolbox/CarbonEvent.h"

#include <memory>
#include <string>

// Keeps the result a panel ends with, and itself alive while the panel holds
// it.
class wkxUniPanelDelegate : public UPPanelDelegate,
                            public std::enable_shared_from_this<wkxUniPanelDelegate> {
  public:
    void panelDidEndWithData(const plat::Data& data) override;
    void panelConnected() override;
    void panelDisconnected() override;
    void panelDidDie(const plat::Notification& notification);
    // The result dictionary, or null.
    const plat::ValueRef& panelResult() const { return result_; }

  private:
    plat::ValueRef result_;
    plat::ObserverRegistration death_;
    std::shared_ptr<wkxUniPanelDelegate> self_;
};

class wkxUPLoader {
  public:
    wkxUPLoader() = default;
    wkxUPLoader(const wkxUPLoader&) = delete;
    wkxUPLoader& operator=(const wkxUPLoader&) = delete;
    // Removes the activation handler, drops the delegate and ends the panel.
    virtual ~wkxUPLoader();
    // Loads the panel bundle at a path (or a file URL).
    virtual void load(const std::string& bundle);
    virtual void setOptions(const plat::ValueRef& options);
    // Runs the panel modally; its result dictionary (kept by the delegate,
    // valid while the loader lives), or null without a panel.
    virtual plat::ValueRef run();
    virtual std::shared_ptr<wkxUniPanelDelegate> makeDelegate();

  protected:
    std::shared_ptr<UPUniPanel> panel() const;
    std::shared_ptr<wkxUniPanelDelegate> delegate_;

  private:
    plat::EventHandlerRef handler_;
};
