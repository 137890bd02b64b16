#pragma once
// What a list browser keeps, shared by its model, drawing and input files.

#include "platform/hitoolbox/DataBrowser.h"

#include <set>
#include <unordered_map>
#include <vector>

namespace plat::browser {

struct Node {
    DataBrowserItemID container = 0; // 0: the top level
    std::vector<DataBrowserItemID> children;
    bool open = false;
};

// One shown row: the item and how deep it lies (0 at the top level).
struct Row {
    DataBrowserItemID item;
    int depth;
};

struct State {
    HIControlRef control = nullptr;
    DataBrowserCallbacks callbacks{};
    std::vector<DataBrowserColumn> columns;
    DataBrowserPropertyID disclosure = 0;
    uint16_t headerHeight = 18;
    uint16_t rowHeight = 18;
    bool horizontalBar = false, verticalBar = true;
    bool frame = false; // the frame and focus ring
    bool focused = false;
    DataBrowserItemID target = 0;
    std::vector<DataBrowserItemID> top;
    std::unordered_map<DataBrowserItemID, Node> nodes;
    std::set<DataBrowserItemID> selected;
    DataBrowserItemID anchor = 0;
    uint32_t flags = 0;
    DataBrowserPropertyID sortProperty = 0;
    uint16_t sortOrder = kDataBrowserOrderIncreasing;
    uint32_t scrollTop = 0, scrollLeft = 0;
    std::vector<Row> rows;
    bool rowsDirty = true;
    uint32_t lastClickTicks = 0;
    DataBrowserItemID lastClickItem = 0;
    EventHandlerRef wheelHandler, keyHandler;
};

// The browser's state; null for a control that is no browser.
State* stateOf(HIControlRef control);

// A boolean property of an item, as the callback answers it; `otherwise`
// when it answers none.
bool askBoolean(State& s, DataBrowserItemID item, DataBrowserPropertyID property, bool otherwise);
void notify(State& s, DataBrowserItemID item, DataBrowserItemNotification message);
// The rows as shown now (sorted, open containers' items under them).
const std::vector<Row>& rowsOf(State& s);
// Replaces the selection, telling of each change and then of the set;
// items that refuse the selection are left out.
void changeSelection(State& s, std::set<DataBrowserItemID> wanted);
void clampScroll(State& s);
uint32_t totalColumnWidth(const State& s);
// Marks the browser to be drawn again with the window's next update.
void redraw(State& s);

// The class's drawing and input.
void draw(State& s);
// A press at a local point: the part (1 in the rows or header, 0 outside).
int16_t track(State& s, Point local, uint32_t modifiers);
// A key by its character; true when the browser used it.
bool key(State& s, uint32_t character, uint32_t modifiers);
void wheel(State& s, int32_t delta);

inline constexpr int kFrameInset = 3;
inline constexpr int kScrollBarWidth = 15;
inline constexpr int kDisclosureWidth = 16;

} // namespace plat::browser
