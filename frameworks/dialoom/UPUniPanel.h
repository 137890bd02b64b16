#pragma once
// The panel protocol: what the principal class of a panel bundle implements
// (UPUniPanel) and the messages a panel sends to its delegate
// (UPPanelDelegate, whose defaults do nothing, so any delegate may leave
// them out). Panels run inside the program's process and are reached only
// through these interfaces.
//
// Data passed by copy are XML property lists. A panel's result is a
// dictionary whose "UPPanelResult" holds 0 for its positive ending (OK) and
// another number otherwise; panels add keys of their own.
//
// A panel bundle exports its factory with UP_DEFINE_PANEL_FACTORY(Class),
// Class being the bundle's NSPrincipalClass.

#include "platform/core/Value.h"

#include <optional>

inline constexpr const char* kUPPanelResultKey = "UPPanelResult";
inline constexpr const char* kUPPanelDidDieNotification = "kUPPanelDidDieNotification";

class UPPanelDelegate {
  public:
    virtual ~UPPanelDelegate() = default;
    // The panel took this object as its delegate.
    virtual void panelConnected() {}
    // The panel dropped it.
    virtual void panelDisconnected() {}
    // The panel asks for options while it runs; nothing by default.
    virtual std::optional<plat::Data> requestPanelOptions(const plat::Data& /*request*/) {
        return std::nullopt;
    }
    // The panel's result when it ends.
    virtual void panelDidEndWithData(const plat::Data& /*result*/) {}
};

class UPUniPanel {
  public:
    virtual ~UPUniPanel() = default;
    virtual void setPanelOptions(plat::ValueRef options) = 0;
    // The delegate outlives its use by the panel: it is replaced or cleared
    // (null) before it goes.
    virtual void setDelegate(UPPanelDelegate* delegate) = 0;
    virtual void setWindowLayer(int level) = 0;
    // Shows the panel modelessly.
    virtual void run() = 0;
    // Runs a modal loop until the panel ends.
    virtual void runModal() = 0;
    virtual void terminate() = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
};

#define UP_DEFINE_PANEL_FACTORY(Class)                                                             \
    extern "C" __attribute__((visibility("default"))) void* Class##_new() {                       \
        return static_cast<UPUniPanel*>(new Class());                                              \
    }
