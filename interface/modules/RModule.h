#pragma once
// One screen of the program (the easel, the picker, the slide-show player,
// the splash): its name, which is also its content file's, its hot-spot
// list and its buttons, and the hooks the concrete screens override. The
// application keeps one current; the main window hands it messages,
// commands and events. The concrete screens add the input object part.

#include "framework/events/CListener.h"
#include "framework/events/RSender.h"
#include "framework/text/tString.h"
#include "interface/modules/RScreenParts.h"

#include "platform/toolbox/CarbonEvent.h"

#include <cstdint>
#include <memory>

class fileSpec;

namespace Pictorion {

class RHotSpotList;

class RModule : public CListener, public RSender {
  public:
    static constexpr uint32_t kSenderId = fourCC("EASL");
    // Sprite flags of the screen's buttons.
    static constexpr uint32_t kButtonSpriteFlags = kScreenButtonSpriteFlags;

    // Screen id -1, no hot-spot list, no buttons, content open.
    explicit RModule(const char* name);
    // The buttons (last first); while the content is open, the screen's
    // stage animation and content file; the hot-spot list; then the bases.
    ~RModule() override;

    void ListenToMessage(RMessage& message, int value) override;
    // Opens the content file of the module's name and makes the hot-spot
    // list: 0. A content file that cannot be opened shows alert 7550 and
    // answers 1, with no list.
    virtual int16_t Open();
    // The index of the first button whose state-0 image is the id, else -1.
    virtual int16_t FindButton(int16_t bitmapId);
    // None before Open.
    virtual RHotSpotList* GetHotSpotList();
    // Asks the framework to quit: 1.
    virtual int16_t RequestQuit();
    virtual int16_t OpenFile(const fileSpec& file);
    virtual int16_t Print();
    // The window's events it does not handle itself; -9874 not handled.
    virtual plat::OSStatus HandleCarbonEvent(plat::CarbonEvent& event);
    // 1 when it enabled or disabled the command.
    virtual int16_t UpdateCommandStatus(const plat::HICommand& command);
    virtual int16_t ReservedHook();
    virtual int16_t PageSetup();

    // The buttons of button resource `id` (once, after Open), each drawn;
    // the screen updated with a blit when refresh is non-zero. Answers 0.
    int16_t LoadButtons(int16_t id, int16_t refresh);
    // The backdrop `backdropId` of the screen, with the named content file
    // open meanwhile.
    void DrawBackdrop(const char* contentName, int16_t backdropId);

    int16_t ScreenId() const { return screenId_; }
    const tString& Name() const { return name_; }
    int16_t ButtonCount() const { return buttonCount_; }
    RButton* Button(int16_t index) const;
    bool ContentOpen() const { return contentOpen_ != 0; }

  protected:
    void SetScreenId(int16_t id) { screenId_ = id; }
    void SetContentOpen(bool open) { contentOpen_ = open ? 1 : 0; }

  private:
    int16_t screenId_ = -1;
    tString name_;
    std::unique_ptr<RHotSpotList> hotSpots_;
    RButtonArray buttons_;
    int16_t buttonCount_ = 0;
    int16_t contentOpen_ = 1;
};

} // namespace Pictorion
