#pragma once
// Pictorion::RAutoHelpHandler: shows the hint of the area under the pointer
// once the pointer has rested for 3 s, and the next one 0.3 s after it rests
// again. Every input restarts the wait; the application's help notices
// suspend, resume, toggle and enable it.

#include "shell/help/IHelpOwner.h"

#include "framework/events/CListener.h"
#include "framework/events/RTimer.h"
#include "framework/graphics/InterfaceServices.h"
#include "vdriver/ShellServices.h"

namespace Pictorion {

using RAutoHelpOwner =
    IHelpOwner<RAutoHelpItem, &RAutoHelpItem::startAutoHelp, &RAutoHelpItem::stopAutoHelp,
               &RAutoHelpItem::canStartAutoHelpAtPoint, &RAutoHelpItem::getAutoHelpItemLayer>;

class RAutoHelpHandler : public RAutoHelpOwner, public RInputObject, public CListener {
  public:
    static constexpr uint32_t kInputMask = 0x37;
    static constexpr uint32_t kFirstHintDelay = 3000;
    static constexpr uint32_t kNextHintDelay = 300;

    RAutoHelpHandler();
    ~RAutoHelpHandler() override;

    int16_t KeyDown(wkxKeyWord) override { return Restart(); }
    int16_t TextInput(int8_t, const uint16_t*, uint8_t) override { return Restart(); }
    int16_t KeyUp(wkxKeyWord) override { return Restart(); }
    int16_t MouseDown(int16_t, int32_t, int16_t, int32_t) override { return Restart(); }
    int16_t MouseUp(int16_t, int32_t) override { return Restart(); }
    int16_t MouseMoved(int16_t, int32_t) override { return Restart(); }
    int16_t Wheel(int16_t, int16_t, int32_t) override { return Restart(); }
    void Activate(int16_t) override { Restart(); }

    void ListenToMessage(RMessage& message, int value) override;
    virtual void ShowHintAtMouse();
    // Stops the hint, then waits again; 0 (the event is not taken).
    virtual int16_t Restart();
    virtual void ReloadPreferences();

    bool HintsOn() const { return hintsOn_ != 0; }
    bool IsSuspended() const { return suspended_ != 0; }
    bool IsEnabled() const { return enabled_ != 0; }
    const RTimer& Timer() const { return timer_; }

  private:
    RTimer timer_;
    int16_t hintsOn_ = 1, suspended_ = 0, enabled_ = 1, hintShown_ = 0;
};

} // namespace Pictorion
