#pragma once
// Pictorion::RExtendedHelpHandler: the help mode. While it is on the pointer
// is the help cursor, the composed help balloon of the area under it shows,
// undo is off and coaching and hints are paused; the first key, text or
// click ends it and is taken.

#include "shell/help/IHelpOwner.h"

#include "archive/resArchive.h"
#include "framework/graphics/InterfaceServices.h"
#include "vdriver/ShellServices.h"

namespace Pictorion {

using RExtendedHelpOwner =
    IHelpOwner<RExtendedHelpItem, &RExtendedHelpItem::startExtendedHelp,
               &RExtendedHelpItem::stopExtendedHelp,
               &RExtendedHelpItem::canStartExtendedHelpAtPoint,
               &RExtendedHelpItem::getExtendedHelpItemLayer>;

class RExtendedHelpHandler : public RExtendedHelpOwner, public RInputObject {
  public:
    static constexpr uint32_t kInputMask = 0x37;

    // Loads and locks the help cursor; registers for input.
    RExtendedHelpHandler();
    ~RExtendedHelpHandler() override;

    virtual void Start();
    virtual void Stop();
    virtual bool IsActive() const { return helpMode_ != 0; }
    virtual bool IsEnabled() const { return enabled_ != 0; }
    // The help cursor's data; null when the archives lack it.
    virtual const void* GetHelpCursor() const { return cursor_; }

    int16_t KeyDown(wkxKeyWord) override { return endMode(); }
    int16_t TextInput(int8_t, const uint16_t*, uint8_t) override { return endMode(); }
    int16_t MouseDown(int16_t, int32_t, int16_t, int32_t) override { return endMode(); }
    int16_t MouseMoved(int16_t, int32_t) override {
        Update();
        return 0;
    }
    int16_t Wheel(int16_t, int16_t, int32_t) override {
        Update();
        return 0;
    }

    virtual bool Update();
    virtual void HideCurrent();
    virtual void Hook() {}

    void SetEnabled(bool on) { enabled_ = on ? 1 : 0; }

  private:
    // Stop; 1 (taken) when the mode was on.
    int16_t endMode();

    int16_t helpMode_ = 0, enabled_ = 1;
    resObject cursorHandle_{};
    memObject* cursorData_ = nullptr;
    const void* cursor_ = nullptr;
    bool savedUndo_ = true;
};

} // namespace Pictorion
