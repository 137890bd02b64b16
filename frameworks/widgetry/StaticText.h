#pragma once
// Text controls: a wrapped, centred label in its own font and colours on
// its own background (StaticText), and a blue underlined link that opens
// its URL when clicked (HiperLink). Texts are UTF-8.

#include "frameworks/widgetry/CustomControl.h"

#include "platform/text/Font.h"

#include <optional>
#include <string>

namespace Widgetry {

struct RGBColor {
    uint16_t red = 0, green = 0, blue = 0;
    bool operator==(const RGBColor&) const = default;
};

constexpr uint32_t kStaticTextDataTag = plat::osType("cfst"); // buffer: a std::string
constexpr uint32_t kLinkDataTag = plat::osType("Link");       // buffer: a std::string URL

class StaticText : public ToolboxClass<StaticText, CustomControl> {
  public:
    explicit StaticText(HIControlRef control);

    void SetText(std::optional<std::string> text) { text_ = std::move(text); }
    const std::optional<std::string>& GetText() const { return text_; }
    int16_t GetTextFont() const { return font_; }
    void SetTextFont(int16_t f) { font_ = f; }
    int16_t GetTextFontSize() const { return size_; }
    void SetTextFontSize(int16_t s) { size_ = s; }
    int16_t GetTextFontStyle() const { return style_; }
    void SetTextFontStyle(int16_t s) { style_ = s; }
    void AddTextFontStyle(int16_t s) { style_ = int16_t(style_ | (s & 0xFF)); }
    RGBColor GetTextFontColor() const { return textColor_; }
    void SetTextFontColor(RGBColor c) { textColor_ = c; }
    RGBColor GetBackgroundColor() const { return backColor_; }
    void SetBackgroundColor(RGBColor c) { backColor_ = c; }

    void PreparePortForDrawing();
    // The height the wrapped text needs beyond the control's height; 0
    // without text or font.
    int GetTextDeltaSpace();

    void onDispose() override;
    OSStatus onSetData(int16_t part, uint32_t tag, int32_t size, void* buffer) override;
    OSStatus onDraw() override;

    static const char* GetClassID() { return "com.TSY.Pictorion.StaticText"; }
    static constexpr plat::EventTypeSpec kHandledEvents[] = {kInitializeEvent};

  protected:
    std::shared_ptr<plat::Font> TextFont() const;

  private:
    std::optional<std::string> text_;
    int16_t font_ = 0, size_ = 16, style_ = 0;
    RGBColor textColor_{0x0000, 0xFFFF, 0x0000};
    RGBColor backColor_{0x0F0F, 0x0000, 0x7A7A};
};

class HiperLink : public ToolboxClass<HiperLink, StaticText> {
  public:
    explicit HiperLink(HIControlRef control) : ToolboxClass(control) {}
    void SetLinkURL(std::optional<std::string> url) { url_ = std::move(url); }
    const std::optional<std::string>& GetLinkURL() const { return url_; }

    void onInitialize() override;
    OSStatus onHit(int16_t part, uint32_t modifiers) override;
    OSStatus onSetData(int16_t part, uint32_t tag, int32_t size, void* buffer) override;
    void onEndTrack(int16_t part) override;
    OSStatus onSetCursor(const plat::Point* where, uint32_t modifiers) override;
    OSStatus onDraw() override;

    static const char* GetClassID() { return "com.TSY.Pictorion.HiperLink"; }

  private:
    std::optional<std::string> url_;
};

} // namespace Widgetry
