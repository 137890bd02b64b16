/*
 * Keeps a text object with its style runs, and draws and scrolls it inside a control. Control data
 * arrives through onSetData, which changes the text object but draws nothing; onDraw then shows
 * the current state, and onTrack turns a press into a new scroll position and redraws. The text
 * object is replaced whole by CreateTXNObject and may be absent after a failed load, so the entry
 * points check for it. Text has to be set before its styles, because new text discards the runs
 * and run starts are limited to the length of the current text.
 */
#include "frameworks/widgetry/ScrollTextBox.h"

#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextRender.h"
#include "platform/toolbox/Theme.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

namespace Widgetry {
namespace {

using namespace plat;

// TextArea gives up this width whether or not the frame options ask for a bar, so the line breaks
// don't depend on that option.
constexpr int kBarWidth = theme::kScrollArrowLength;
constexpr double kTextSize = 12;
constexpr int kStyleRunBytes = 20;
// Returned both when a file's size can't be read and when the file is larger than the text limit.
constexpr OSStatus kFileNotFoundErr = -43;

// The object controls passed on to the text object as they are.
constexpr std::array<uint32_t, 20> kObjectControls = {
    osType("auin"), osType("cbcb"), osType("dcrt"), osType("drag"), osType("dsln"),
    osType("fSub"), osType("flat"), osType("inst"), osType("iopv"), osType("just"),
    osType("kbsy"), osType("lndr"), osType("marg"), osType("nuio"), osType("rfcn"),
    osType("slst"), osType("tabs"), osType("undo"), osType("visb"), osType("wwrs")};

// Starts at 1, so a frame ID of 0 means that no text object has been created yet.
uint32_t gNextFrameID = 1;

// Picks the last run that starts at or before the offset, which relies on the runs being sorted by
// start. With runs at 0, 5 and 9, offset 7 gets the run at 5. Without runs, or before the first
// one, family 0 and face 0 apply; the same plain font stands in when the run's own can't be found.
// Null is still possible, and callers check for it.
std::shared_ptr<Font> runFont(const TextObject& t, size_t offset) {
    auto library = FontLibrary::shared();
    if (!library) return nullptr;
    TextRun run;
    for (const TextRun& r : t.runs)
        if (size_t(r.start) <= offset) run = r;
    auto font = library->font(run.family, kTextSize, run.face);
    return font ? font : library->font(0, kTextSize, 0);
}

} // namespace

Rect TextObject::ScrollBar() const {
    return {frame.right - kBarWidth, frame.top, frame.right, frame.bottom};
}

// The margins are stored as top, left, bottom, right, hence the index order 1, 0, 3, 2. In a small
// frame the result can be empty or inverted, so callers test it or force its size to at least 1.
Rect TextObject::TextArea() const {
    return {frame.left + margins[1], frame.top + margins[0], frame.right - kBarWidth - margins[3],
            frame.bottom - margins[2]};
}

// Must use the same font and width as Draw, or the scroll limit and the thumb would not match the
// lines on screen.
int TextObject::ContentHeight() const {
    auto font = runFont(*this, 0);
    if (!font || text.empty()) return 0;
    return layoutText(*font, text, std::max(1, TextArea().width())).height;
}

// Lines from the scroll position down, each in the font of the run where it
// starts, within the text area; the bar on the right with its thumb.
void TextObject::Draw(GraphicsPort& port) const {
    port.setBackColor(theme::kContent);
    port.eraseRect(frame);
    Rect area = TextArea();
    // The font at offset 0 decides the line breaks and the line height for the whole text; the
    // other runs only change the font a line is drawn in.
    if (auto font = runFont(*this, 0); font && !text.empty() && !area.empty()) {
        TextBlock block = layoutText(*font, text, area.width());
        Region mask(area);
        Region drawable = port.drawable(&mask);
        int y = area.top - scroll;
        for (const TextLine& line : block.lines) {
            auto lineFont = runFont(*this, line.start);
            if (y + block.lineHeight > area.top && y < area.bottom && lineFont)
                drawLine(port.surface(), *lineFont,
                         std::string_view(text).substr(line.start, line.drawnLength),
                         area.left + port.dx(), y + block.ascent + port.dy(),
                         {theme::kControlText.r, theme::kControlText.g, theme::kControlText.b, 255},
                         drawable.bounds(), &drawable);
            // Advances for skipped lines too, since each position depends on all the lines above
            // it.
            y += block.lineHeight;
        }
    }
    if (!(frameOptions & kTXNWantVScrollBarMask)) return;
    Rect bar = ScrollBar();
    port.setForeColor(theme::kScrollTrack);
    port.paintRect(bar, TransferMode{});
    int content = ContentHeight(), view = std::max(1, area.height());
    // Text that fits leaves the track without a thumb. Past this point content is greater than
    // view, so it is at least 2 and can divide.
    if (content <= view) return;
    // The thumb takes the share of the bar that the view takes of the content. A bar of 200 with a
    // view of 192 and content of 384 gives 100, provided the theme's minimum is no larger. At the
    // full scroll of 192 the top is then 100 * 192 / 192 = 100 below the bar's top, so the thumb
    // ends exactly at the bottom.
    int length = std::max(theme::kScrollThumbMinLength, bar.height() * view / content);
    int top = bar.top + (bar.height() - length) * scroll / std::max(1, content - view);
    port.setForeColor(theme::kScrollThumb);
    port.paintRect({bar.left + 2, top, bar.right - 2, top + length}, TransferMode{});
}

// Changes only the scroll position; the caller has to redraw. The upper half of the bar goes a
// page up and the lower half a page down, wherever the thumb is.
void TextObject::Click(Point local) {
    Rect bar = ScrollBar();
    if (!bar.contains(local.h, local.v)) return;
    int view = std::max(1, TextArea().height());
    int most = std::max(0, ContentHeight() - view);
    int page = local.v < bar.top + bar.height() / 2 ? -view : view;
    // Keeps the last page full: with content of 500 and a view of 192 the limit is 308, so a
    // second page down from 192 stops at 308 instead of 384. Content shorter than the view has a
    // limit of 0.
    scroll = std::clamp(scroll + page, 0, most);
}

// Begins with an empty text object, so control data can be set right after construction.
ScrollTextBox::ScrollTextBox(HIControlRef control) : ToolboxClass(control) {
    CreateTXNObject(nullptr,
                    kTXNWantVScrollBarMask | kTXNNoSelectionMask | kTXNDoNotInstallDragProcsMask,
                    kTXNTextEditStyleFrameType, kTXNTextensionFile, kTXNUnicodeEncoding);
}

// Drops the old object before anything can fail, so after an error the box has no text object and
// GetTextObject returns null. The last three arguments are accepted but not used.
OSStatus ScrollTextBox::CreateTXNObject(const std::filesystem::path* file, uint32_t frameOptions,
                                        uint32_t, uint32_t, uint32_t) {
    text_.reset();
    auto object = std::make_unique<TextObject>();
    if (file) {
        std::error_code ec;
        auto size = std::filesystem::file_size(*file, ec);
        if (ec || size > Font::kMaxTextBytes) return kFileNotFoundErr;
        std::ifstream in(*file, std::ios::binary);
        object->text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const Rect& b = GetControlRef()->bounds();
    // One pixel inside the bounds, which leaves room for the border that onDraw draws;
    // onBoundsChanged has to use the same inset.
    object->frame = {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    object->frameOptions = frameOptions;
    std::fill(std::begin(object->margins), std::end(object->margins), 4);
    object->controls[osType("nuio")] = 1;
    text_ = std::move(object);
    frameID_ = gNextFrameID++;
    return 0;
}

// Asking for activation isn't enough: a hidden control's text stays inactive and unfocused. Does
// nothing without a text object.
void ScrollTextBox::SetTXNObjectActivated(bool on) {
    if (!text_) return;
    bool show = on && GetControlRef()->isVisible();
    text_->active = show;
    text_->focused = show;
}

uint32_t ScrollTextBox::onGetFeatures() {
    return CustomControl::onGetFeatures() | kControlSupportsEmbedding;
}

// A style scrap: a count of runs, then 20-byte runs (start, height, ascent,
// family, face, filler, size, colour); family and face are applied.
OSStatus ScrollTextBox::SetStyleScrap(const uint8_t* bytes, int32_t size) {
    // Uses the text object without a check, so the caller must have made sure that it exists.
    int16_t count = 0;
    if (!bytes || size < int32_t(sizeof count)) return kTXNDataNotSupportedErr;
    std::memcpy(&count, bytes, sizeof count);
    // Three runs need 3 * 20 + 2 = 62 bytes; extra bytes are ignored. The largest count, 32767,
    // still fits the 32-bit product.
    if (count <= 0 || size < int32_t(count) * kStyleRunBytes + 2) return kTXNDataNotSupportedErr;
    std::vector<TextRun> runs;
    for (int i = 0; i < count; ++i) {
        const uint8_t* r = bytes + 2 + i * kStyleRunBytes;
        TextRun run;
        // Copied byte by byte because runs begin at offset 2 and need not be aligned for a 32-bit
        // read.
        std::memcpy(&run.start, r, 4);
        std::memcpy(&run.family, r + 8, 2);
        run.face = r[10];
        // Limits the start to the current text: in a text of 5 bytes a start of 9 becomes 5.
        run.start = std::clamp<int32_t>(run.start, 0, int32_t(text_->text.size()));
        runs.push_back(run);
    }
    // A stable sort keeps runs with equal starts in scrap order, so the later one wins in runFont.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const TextRun& a, const TextRun& b) { return a.start < b.start; });
    text_->runs = std::move(runs);
    text_->scroll = 0;
    return 0;
}

OSStatus ScrollTextBox::onSetData(int16_t, uint32_t tag, int32_t size, void* buffer) {
    if (size <= 0 || !buffer) return kParamErr;
    if (!text_) return kTXNDataNotSupportedErr;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (tag == osType("text")) {
        if (size_t(size) > Font::kMaxTextBytes) return kParamErr;
        text_->text.assign(reinterpret_cast<const char*>(bytes), size_t(size));
        // The run starts are offsets into the old text and would mean nothing in the new one, so a
        // style scrap has to be sent again after each text.
        text_->runs.clear();
        text_->scroll = 0;
        return 0;
    }
    if (tag == osType("font")) return SetStyleScrap(bytes, size);
    if (std::find(kObjectControls.begin(), kObjectControls.end(), tag) != kObjectControls.end()) {
        if (size < 4) return kParamErr;
        uint32_t value = 0;
        std::memcpy(&value, bytes, 4);
        text_->controls[tag] = value;
        // Only the low byte counts, and it goes to all four sides: 0x0108 gives margins of 8. The
        // full value stays in the controls map.
        if (tag == osType("marg"))
            std::fill(std::begin(text_->margins), std::end(text_->margins), int(value & 0xFF));
        return 0;
    }
    return kTXNDataNotSupportedErr;
}

int16_t ScrollTextBox::onTrack(Point* where, uint32_t*) {
    if (text_ && where) text_->Click(*where);
    // Click only moves the scroll position, so the control is redrawn here to show it.
    drawCustomControl(GetControlRef());
    return 0;
}

void ScrollTextBox::onBoundsChanged(uint32_t attributes, const Rect*, const Rect* previous,
                                    const Rect* current) {
    if (!(attributes & (kControlBoundsChangePositionChanged | kControlBoundsChangeSizeChanged)))
        return;
    // Clears the old place with 2 pixels to spare on each side before the frame moves on to the
    // new bounds.
    if (previous)
        Port().eraseRect(
            {previous->left - 2, previous->top - 2, previous->right + 2, previous->bottom + 2});
    if (text_ && current)
        text_->frame = {current->left + 1, current->top + 1, current->right - 1,
                        current->bottom - 1};
}

// The edit-text frame around the bounds, then the text object.
OSStatus ScrollTextBox::onDraw() {
    GraphicsPort& port = Port();
    port.penNormal();
    port.setForeColor(theme::kFrame);
    port.frameRect(GetControlRef()->bounds());
    if (text_) {
        text_->Draw(port);
        // Done on each draw, so the active state catches up with the control's visibility.
        SetTXNObjectActivated(true);
    }
    return 0;
}

// Turns away events of other classes before the base entry sees them, leaving them to the next
// handler.
OSStatus ScrollTextBox::HandleEventEntry(EventHandlerCall& next, CarbonEvent& event,
                                         void* userData) {
    if (event.eventClass() != kClassControl) return eventNotHandledErr;
    return ToolboxClass::HandleEventEntry(next, event, userData);
}

} // namespace Widgetry
