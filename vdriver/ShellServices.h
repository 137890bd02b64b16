#pragma once
// What the media driver needs of the application shell: where the mouse is
// on the stage, the conversions between stage and window coordinates, and
// the help companions of stage objects and the help registry they use. The
// application installs its services; tests install doubles. Without them
// the mouse is at (0, 0) and the window shows the stage at 1:1.

#include "framework/events/CListener.h"
#include "framework/events/RTimer.h"
#include "framework/graphics/rects.h"

#include <cstdint>
#include <memory>
#include <string>

class memObject;

namespace Pictorion {

// A floating-point rectangle: origin and size.
struct RFloatRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class RApplicationServices {
  public:
    virtual ~RApplicationServices() = default;
    // The mouse in stage coordinates, packed (v high, h low).
    virtual int32_t GetMouseInCanvas() = 0;
    virtual RFloatRect CanvasToScreenRect(const RFloatRect& r) = 0;
    virtual RFloatRect ScreenToCanvasRect(const RFloatRect& r) = 0;
    virtual dcRect GetCanvasRect() = 0;
};
RApplicationServices* SetApplicationServices(RApplicationServices* services);
RApplicationServices* GetApplicationServices();

int32_t GetMouseInCanvas();
RFloatRect CanvasToScreenRect(const RFloatRect& r);
RFloatRect ScreenToCanvasRect(const RFloatRect& r);
// The canvas rectangle; the stage of 640 x 480 without services.
dcRect GetAppCanvasRect();

// ---- help ------------------------------------------------------------------------

class RAutoHelpItem;
class RExtendedHelpItem;

// What the help items need of the help manager (application shell): the
// handlers they register with, the balloons they show and the voice that
// reads a hint, and the start and stop of help by the screens that offer
// it. The shell installs it; without one, items register nowhere and show
// nothing.
class RHelpRegistry {
  public:
    virtual ~RHelpRegistry() = default;
    virtual void Register(RAutoHelpItem* item) = 0;
    virtual void Unregister(RAutoHelpItem* item) = 0;
    virtual void Register(RExtendedHelpItem* item) = 0;
    virtual void Unregister(RExtendedHelpItem* item) = 0;
    // An item's layer changed: the handlers sort their items again.
    virtual void LayerChanged() = 0;
    // The hint balloon of the item shows; false when none could.
    virtual bool StartAutoHelp(RAutoHelpItem& item) = 0;
    virtual void StopAutoHelp(RAutoHelpItem& item) = 0;
    virtual void SpeakHint(RAutoHelpItem& item) = 0;
    virtual void StopSpeaking(RAutoHelpItem& item) = 0;
    virtual bool StartExtendedHelp(RExtendedHelpItem& item) = 0;
    virtual void StopExtendedHelp(RExtendedHelpItem& item) = 0;
    // The layout's rectangle, whose centre decides where a balloon goes.
    virtual dcRect LayoutRect() = 0;
    // A screen with help opens or goes (the paint and picker screens).
    virtual void StartHelp() = 0;
    virtual void StopHelp() = 0;
    // The Help key on a screen: help mode starts.
    virtual void StartHelpMode() = 0;
};
RHelpRegistry* SetHelpRegistry(RHelpRegistry* registry);
RHelpRegistry* GetHelpRegistry();
// The screens' start and stop of help; nothing without a registry.
void StartScreenHelp();
void StopScreenHelp();
void StartScreenHelpMode();

// The hint balloon's size classes by the hint's length in characters, their
// text boxes, and the balloon's and text's offsets from the pointer by
// class and quadrant (1 left and above the layout's centre, 2 left and
// below, 3 right and above, 4 right and below).
struct RHintBalloonPlace {
    int16_t frame;
    int16_t balloonDx, balloonDy;
    int16_t textDx, textDy;
};
constexpr int16_t kHintBalloonBase = 22000;
constexpr int kHintBalloonClasses = 5;
int16_t HintBalloonClass(size_t length);
// A help text's length in characters (UTF-8).
size_t HelpTextLength(const std::string& text);
// Width and height of the class's text box.
dcPoint HintTextBoxSize(int16_t balloonClass);
const RHintBalloonPlace& HintBalloonPlace(int16_t balloonClass, int16_t quadrant);
// The quadrant of an area's centre against the layout's centre.
int16_t HelpQuadrant(const dcRect& area, const dcRect& layout);

// Rewrites the layout record of `image` (found at its offset from the
// record of `baseImage`): the rectangle becomes its bounds and every frame
// record's first entry shows `frame`. False for frame 0, a missing record
// or one whose records do not end inside it.
bool SetLayoutRecordFrame(int16_t baseImage, int16_t image, const dcRect& bounds, int16_t frame);

// The automatic-help companion of a screen area: while the pointer rests on
// its rectangle, its hint ("HintStrings" under the help id) shows in a
// balloon, and is read aloud after the speaking delay.
class RAutoHelpItem : public CListener {
  public:
    static constexpr uint32_t kTimeoutMessage = 0x544F7574; // 'TOut'
    static constexpr int16_t kNoHelp = -1;

    // Registers with the auto-help handler.
    RAutoHelpItem();
    // Stops its hint and leaves the handler.
    ~RAutoHelpItem() override;

    // The speaking delay's end while the hint shows: the hint is read.
    void ListenToMessage(RMessage& message, int value) override;
    virtual void RegisterWithHandler();
    virtual void UnregisterFromHandler();
    virtual void GetRect(int32_t* topLeft, int32_t* bottomRight) const;
    virtual memObject* GetRegion() const { return nullptr; }
    // A help id and the point inside the rectangle (right and bottom out).
    virtual bool canStartAutoHelpAtPoint(int32_t point) const;
    virtual bool startAutoHelp();
    virtual void stopAutoHelp();
    virtual bool SetBalloonFrame(int16_t image, dcPoint topLeft, dcPoint bottomRight,
                                 int16_t frame);
    // Chooses the balloon for the hint text and the item's rectangle and
    // places it at the pointer; false when its record cannot take it.
    virtual bool PlaceBalloon(const dcRect& area);
    virtual void SpeakHint();
    virtual void StopSpeaking();

    void SetRect(dcPoint topLeft, dcPoint bottomRight) {
        rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    // Stores the layer and has the handlers sort their items again.
    void SetLayer(int16_t newLayer);
    int16_t getAutoHelpItemLayer() const { return layer; }
    // The speaking delay's timer, made on first use.
    RTimer& SpeakingTimer();
    bool HasSpeakingTimer() const { return timer_ != nullptr; }

    std::string hintText; // UTF-8, kept while the hint shows
    dcRect textRect{};
    int16_t balloonImage = kHintBalloonBase;
    int16_t helpId = kNoHelp;
    int16_t layer = 0;
    dcRect rect{};

  private:
    std::unique_ptr<RTimer> timer_;
};

// The extended-help companion of a screen area: in help mode, the composed
// help balloon ("HelpStrings" under the help id) of the area under the
// pointer.
class RExtendedHelpItem {
  public:
    static constexpr int16_t kNoHelp = -1;

    RExtendedHelpItem();
    RExtendedHelpItem(const RExtendedHelpItem&) = delete;
    RExtendedHelpItem& operator=(const RExtendedHelpItem&) = delete;
    // Stops the balloon it shows and leaves the handler.
    virtual ~RExtendedHelpItem();

    virtual void RegisterWithHandler();
    virtual void UnregisterFromHandler();
    virtual void GetRect(int32_t* topLeft, int32_t* bottomRight) const;
    virtual memObject* GetRegion() const { return nullptr; }
    virtual bool canStartExtendedHelpAtPoint(int32_t point) const;
    virtual bool startExtendedHelp();
    virtual void stopExtendedHelp();

    void SetRect(dcPoint topLeft, dcPoint bottomRight) {
        rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    void SetLayer(int16_t newLayer);
    int16_t getExtendedHelpItemLayer() const { return layer; }

    int16_t helpId = kNoHelp;
    int16_t layer = 0;
    dcRect rect{};
};

} // namespace Pictorion
