#pragma once
// Pictorion::RHelpManager: owns the coach and the two help handlers, routes
// the application's help notices to them, loads and unloads the help
// content, and is the registry through which the help items of the screens
// register and show their balloons.

#include "shell/help/RAutoHelpHandler.h"
#include "shell/help/RCoach.h"
#include "shell/help/RExtendedHelpHandler.h"

#include "framework/events/CListener.h"
#include "vdriver/ShellServices.h"

#include <memory>
#include <vector>

namespace Pictorion {

class RHelpManager : public CListener, public RHelpRegistry {
  public:
    // Installs itself as the help items' registry.
    RHelpManager();
    // Unloads the help content, deletes the handlers, leaves the registry.
    ~RHelpManager() override;

    void ListenToMessage(RMessage& message, int value) override;
    // Loads the hint content, starts a new coach, makes the auto-help
    // handler and reloads its settings (5583).
    virtual void Start();
    // Deletes the coach and the auto-help handler.
    virtual void Stop();

    RAutoHelpHandler* GetAutoHelpHandler();
    RExtendedHelpHandler* GetExtendedHelpHandler(bool create);
    RCoach* GetCoach() const { return coach_.get(); }
    bool IsHelpModeOn() const;
    void StartExtendedHelp();
    void StopExtendedHelp();
    bool IsExtendedHelpEnabled() const;
    void LoadAutoHelpContent();
    void LoadExtendedHelpContent();
    void UnloadHelpContent();

    // ---- the registry ----
    void Register(RAutoHelpItem* item) override;
    void Unregister(RAutoHelpItem* item) override;
    void Register(RExtendedHelpItem* item) override;
    void Unregister(RExtendedHelpItem* item) override;
    void LayerChanged() override;
    bool StartAutoHelp(RAutoHelpItem& item) override;
    void StopAutoHelp(RAutoHelpItem& item) override;
    void SpeakHint(RAutoHelpItem& item) override;
    void StopSpeaking(RAutoHelpItem& item) override;
    bool StartExtendedHelp(RExtendedHelpItem& item) override;
    void StopExtendedHelp(RExtendedHelpItem& item) override;
    dcRect LayoutRect() override;
    void StartHelp() override { Start(); }
    void StopHelp() override { Stop(); }
    void StartHelpMode() override { StartExtendedHelp(); }

  private:
    std::unique_ptr<RCoach> coach_;
    std::unique_ptr<RAutoHelpHandler> autoHelp_;
    std::unique_ptr<RExtendedHelpHandler> extendedHelp_;
    // Every live item, so that a handler made later takes them all.
    std::vector<RAutoHelpItem*> autoItems_;
    std::vector<RExtendedHelpItem*> extendedItems_;
    RHelpRegistry* previous_ = nullptr;
};

} // namespace Pictorion
