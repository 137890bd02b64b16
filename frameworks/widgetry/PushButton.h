#pragma once
// Buttons drawn from background images and an icon, with pressed, disabled
// and focus states (PushButtonBase, abstract: a concrete button gives the
// images), and the round movie-control button with its images in the
// library's bundle (MoviePushButton).

#include "frameworks/widgetry/CustomControl.h"
#include "platform/hitoolbox/IconRegistry.h"

#include <filesystem>
#include <string>

namespace Widgetry {

constexpr uint32_t kControlContentTag = plat::osType("cont");
constexpr int16_t kControlIconPart = 7;
constexpr int16_t kControlContentIconRef = 132;
constexpr OSStatus errDataNotSupported = -2580;
constexpr OSStatus fnfErr = -43;
constexpr OSStatus kBundleNotFoundErr = -114;

// The button's content: its type and the icon (an image).
using ControlImageContentInfo = plat::ControlImageContent;

class PushButtonBase : public ToolboxClass<PushButtonBase, CustomControl> {
  public:
    enum State : uint8_t { kNormal = 0, kPressed = 1, kDisabled = 2 };

    explicit PushButtonBase(HIControlRef control);
    State GetState() const { return state_; }
    const plat::CGImageRef& GetIcon() const { return content_.icon; }
    bool GetHasFocus() const { return focus_; }
    bool IsGraphite() const;
    void UpdateThemeIdentifier();
    static plat::CGSize GetFocusSize() { return {4.0, 4.0}; }
    void SetButtonContentInfo(const ControlImageContentInfo& info);

    void onInitialize() override;
    OSStatus onSetData(int16_t part, uint32_t tag, int32_t size, void* buffer) override;
    OSStatus onGetData(int16_t part, uint32_t tag, int32_t* size, void* buffer) override;
    void onBeginTrack() override;
    void onEndTrack(int16_t part) override;
    void onTrackingMouseEntered() override;
    void onTrackingMouseExited() override;
    void CGDrawWillBegin() override { DrawFocus(); }
    std::string AXGetControlRole() override { return "AXButton"; }
    void DrawInContext(DrawContext& cg, const CGRect& r) override;
    OSStatus HandleControlEvent(plat::CarbonEvent& event) override;
    OSStatus HandleEvent(plat::CarbonEvent& event) override;

    virtual void DrawFocus() {}
    virtual int16_t onGetFocus() { return focus_ ? 10 : 0; }
    virtual int16_t onSetFocus(int16_t part);
    virtual void DrawBackgroundInContext(DrawContext& cg, const CGRect& r);
    virtual void DrawContentInContext(DrawContext& cg, const CGRect& r);
    virtual plat::CGImageRef GetNormalBackgroundImageForSize(plat::CGSize size) = 0;
    virtual plat::CGImageRef GetDisabledBackgroundImageForSize(plat::CGSize size) = 0;
    virtual plat::CGImageRef GetPressedBackgroundImageForSize(plat::CGSize size) = 0;

    // Not registered itself: the buttons derived from it register with
    // CustomControl as their base.
    static const char* GetClassID() { return nullptr; }
    static plat::ToolboxObjectClassRef GetClassReference() {
        return CustomControl::GetClassReference();
    }
    static constexpr plat::EventTypeSpec kHandledEvents[] = {kInitializeEvent};

  private:
    void SetState(State s);
    State state_ = kNormal;
    ControlImageContentInfo content_;
    std::string theme_;
    bool focus_ = false;
};

class MoviePushButton : public ToolboxClass<MoviePushButton, PushButtonBase> {
  public:
    static constexpr const char* kLibraryBundleID = "com.tessaly.daubery.Widgetry.framework";

    // Throws kBundleNotFoundErr without the library's bundle.
    explicit MoviePushButton(HIControlRef control);
    ~MoviePushButton() override;

    // An image of the library bundle's resources, premultiplied; none when
    // missing.
    plat::CGImageRef CopyImageNamed(const std::string& name) const;
    void DrawFocus() override;
    plat::CGImageRef GetNormalBackgroundImageForSize(plat::CGSize size) override;
    plat::CGImageRef GetDisabledBackgroundImageForSize(plat::CGSize size) override;
    plat::CGImageRef GetPressedBackgroundImageForSize(plat::CGSize size) override;

    // The folder of the library's bundle (default: Widgetry.framework in
    // the main bundle's Frameworks folder); tests point it elsewhere.
    static void SetLibraryBundlePath(std::filesystem::path path);

    static const char* GetClassID() { return "com.tsy.MoviePushButton.control"; }
    static constexpr plat::EventTypeSpec kHandledEvents[] = {
        kInitializeEvent,
        {plat::kClassControl, plat::kControlKindSetFocusPart},
        {plat::kClassControl, plat::kControlKindGetFocusPart}};
    static OSStatus HandleEventEntry(plat::EventHandlerCall& next, plat::CarbonEvent& event,
                                     void* userData);
    static OSStatus MovieButtonEventHandler(plat::EventHandlerCall& next, plat::CarbonEvent& event,
                                            void* userData);

  private:
    plat::CGImageRef Cached(plat::CGImageRef& slot, const char* large, const char* small,
                            plat::CGSize size);
    std::filesystem::path resources_;
    plat::CGImageRef normal_, disabled_, pressed_, graphitePressed_;
    plat::EventHandlerRef keyHandler_;
};

} // namespace Widgetry
