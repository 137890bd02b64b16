/*
 * Keeps the items, columns, selection and scroll position of a list control built on a toolbox
 * object class, and offers them through functions that take the control's reference. Control
 * events enter through one handler, which creates a State on initialize and destroys it on
 * dispose; the public functions find that State by control and mostly answer kParamErr when there
 * is none. Items live in a tree of nodes, from which a flat row list is rebuilt on demand after a
 * change marks it dirty. Selection changes go through one function that compares old and new sets,
 * tells the client and asks for a redraw. The client's callbacks supply item data and sort order,
 * so the class has to be registered and callbacks set before items show anything useful.
 */
#include "platform/hitoolbox/DataBrowser.h"

#include "platform/hitoolbox/DataBrowserState.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/WindowServer.h"

#include <algorithm>
#include <map>
#include <memory>

namespace plat {

namespace browser {

namespace {

// Owns the State of each live browser, keyed by its control. The unique_ptr keeps a State at one
// address while the map changes, which the event handlers rely on because they hold a raw pointer
// to it.
std::map<HIControlRef, std::unique_ptr<State>>& states() {
    static std::map<HIControlRef, std::unique_ptr<State>> all;
    return all;
}

// The items of a container, in the order added; null for an unknown one.
std::vector<DataBrowserItemID>* childrenOf(State& s, DataBrowserItemID container) {
    // kDataBrowserNoItem stands for the root, whose children are in s.top and which has no node of
    // its own.
    if (container == kDataBrowserNoItem) return &s.top;
    auto it = s.nodes.find(container);
    return it == s.nodes.end() ? nullptr : &it->second.children;
}

// Appends matching items in depth-first order, a parent before its descendants. Recursion goes
// below items that do not match and below closed containers too, so a selected child is found
// under an unselected parent.
void collect(State& s, DataBrowserItemID container, bool recurse, DataBrowserItemState state,
             std::vector<DataBrowserItemID>& out) {
    const std::vector<DataBrowserItemID>* children = childrenOf(s, container);
    // With nothing selected a search for selected items cannot match, so the walk is cut short.
    if (!children || (state == DataBrowserItemState::Selected && s.selected.empty())) return;
    for (DataBrowserItemID item : *children) {
        // operator[] would create a missing node, so this relies on each id in a child list having
        // an entry in s.nodes.
        const Node& node = s.nodes[item];
        const bool wanted = state == DataBrowserItemState::Any ||
                            (state == DataBrowserItemState::Selected && s.selected.count(item)) ||
                            (state == DataBrowserItemState::Open && node.open);
        if (wanted) out.push_back(item);
        if (recurse) collect(s, item, recurse, state, out);
    }
}

// Removes an item with everything below it, dropping it from `selection`.
void removeItem(State& s, DataBrowserItemID item, std::set<DataBrowserItemID>& selection) {
    // Takes out the node but not the id in the parent's child list; the caller has to drop that
    // itself, or the list would name an item without a node. An unknown id is ignored.
    auto it = s.nodes.find(item);
    if (it == s.nodes.end()) return;
    // A copy, because the recursion erases nodes and calls the client, either of which could
    // disturb the list being walked.
    const std::vector<DataBrowserItemID> children = it->second.children;
    for (DataBrowserItemID child : children)
        removeItem(s, child, selection);
    // Only the caller's working set changes here. s.selected keeps the id until changeSelection
    // runs, which is how the client still gets a deselected message for an item that was removed.
    selection.erase(item);
    if (s.anchor == item) s.anchor = 0;
    s.nodes.erase(item);
    // Sent once the node is gone, and after the same message for its descendants, so children are
    // reported before their parent.
    notify(s, item, kDataBrowserItemRemoved);
}

// Flattens a list of siblings into s.rows, with the children of open containers directly below
// their parent. Root rows have depth 0, their children 1, and so on.
void appendRows(State& s, const std::vector<DataBrowserItemID>& items,
                DataBrowserItemID container, int depth) {
    // Sorting works on a copy so that the stored lists keep the order of adding, which comes back
    // when sortProperty returns to 0.
    std::vector<DataBrowserItemID> order = items;
    // Root items have no container node, so the question whether they may be sorted is put to the
    // browser's target.
    const DataBrowserItemID asked = container ? container : s.target;
    // A client that gives no Boolean answer counts as allowing the sort; only an explicit false
    // keeps the order of adding.
    if (s.sortProperty != 0 && s.callbacks.itemCompare &&
        askBoolean(s, asked, kDataBrowserContainerIsSortableProperty, true)) {
        // The comparison has to be a strict "less than", as std::stable_sort demands: it must
        // answer false for equal items.
        const auto compare = s.callbacks.itemCompare;
        HIControlRef c = s.control;
        const DataBrowserPropertyID property = s.sortProperty;
        if (s.sortOrder == kDataBrowserOrderDecreasing)
            std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) {
                // Decreasing order swaps the arguments instead of reversing the result, so equal
                // items keep their order of adding in both directions.
                return compare(c, b, a, property);
            });
        else
            std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) {
                return compare(c, a, b, property);
            });
    }
    for (DataBrowserItemID item : order) {
        s.rows.push_back({item, depth});
        const Node& node = s.nodes[item];
        if (node.open) appendRows(s, node.children, item, depth + 1);
    }
}

// Empties the browser: every item goes, the selection with them.
void removeAll(State& s) {
    // Starts from the current selection and lets removeItem take ids out, so that one
    // changeSelection call at the end reports the whole loss.
    std::set<DataBrowserItemID> selection = s.selected;
    const std::vector<DataBrowserItemID> top = s.top;
    for (DataBrowserItemID item : top)
        removeItem(s, item, selection);
    s.top.clear();
    s.rowsDirty = true;
    changeSelection(s, selection);
}

// The events the class is registered for. Each has a case in handle below; a new case there also
// needs its entry here, or the event will not be delivered.
constexpr EventTypeSpec kEvents[] = {
    {kClassControl, kControlKindInitialize},   {kClassControl, kControlKindDispose},
    {kClassControl, kControlKindDraw},         {kClassControl, kControlKindHitTest},
    {kClassControl, kControlKindTrack},        {kClassControl, kControlKindSetData},
    {kClassControl, kControlKindGetData},      {kClassControl, kControlKindSetFocusPart},
    {kClassControl, kControlKindGetFocusPart}, {kClassControl, kControlKindBoundsChanged},
};

// The wheel over the browser scrolls it; the window's target gets it.
OSStatus wheelHandler(State* s, CarbonEvent& e) {
    Point where;
    int32_t delta = 0;
    uint16_t axis = 1;
    e.get(kParamMouseLocation, &where);
    e.get(kParamWheelDelta, &delta);
    e.get(kParamWheelAxis, &axis);
    // The mouse location is in the same space as the window's contentBounds, while control bounds
    // are relative to the content. A pointer at v 140 in a window whose content top is 40 is thus
    // at local v 100.
    const Rect& content = s->control->window()->contentBounds();
    const Point local{int16_t(where.v - content.top), int16_t(where.h - content.left)};
    // The handler sees wheel events for the whole window, so it declines those on another axis,
    // over a hidden browser or outside its bounds, leaving them to other handlers.
    if (axis != 1 || !isControlVisibleInWindow(s->control) ||
        !s->control->bounds().contains(local.h, local.v))
        return kEventNotHandled;
    wheel(*s, delta);
    return kNoErr;
}

// Keys reach the control's own target while it has the focus.
OSStatus keyHandler(State* s, CarbonEvent& e) {
    uint32_t character = 0, modifiers = 0;
    e.get(kParamKeyCharCode, &character);
    e.get(kParamKeyModifiers, &modifiers);
    // Without the focus, key is not even called; with it, a key it does not use is passed on as
    // not handled.
    return s->focused && key(*s, character, modifiers) ? kNoErr : kEventNotHandled;
}

// The class's single event handler. Initialize is dealt with first because it is the one event
// that arrives before a State exists; the others need stateOf to find one.
OSStatus handle(EventHandlerCall&, CarbonEvent& e, void*) {
    HIControlRef c = nullptr;
    if (getPointerParam(e, kParamDirectObject, &c) != kNoErr || !c) return kEventNotHandled;
    if (e.kind() == kControlKindInitialize) {
        auto state = std::make_unique<State>();
        state->control = c;
        State* s = state.get();
        // Installed on the window's target, so it does not go away with the control and has to be
        // removed on dispose. The lambda captures the raw State pointer, which stays valid when
        // the unique_ptr is moved into the map below.
        state->wheelHandler = c->window()->target().install(
            {{kClassMouse, kMouseKindWheel}},
            [s](EventHandlerCall&, CarbonEvent& wheelEvent) { return wheelHandler(s, wheelEvent); });
        state->keyHandler = c->target().install(
            {{kClassKeyboard, kKeyKindRawDown}, {kClassKeyboard, kKeyKindRawRepeat}},
            [s](EventHandlerCall&, CarbonEvent& keyEvent) { return keyHandler(s, keyEvent); });
        states()[c] = std::move(state);
        e.set(kParamControlFeatures, uint32_t(kControlSupportsFocus | kControlHandlesTracking |
                                              kControlSupportsDataAccess));
        return kNoErr;
    }
    State* s = stateOf(c);
    if (!s) return kEventNotHandled;
    switch (e.kind()) {
    case kControlKindDispose:
        // Both handlers hold a pointer to the State, so they are removed before the erase destroys
        // it.
        EventTarget::remove(s->wheelHandler);
        EventTarget::remove(s->keyHandler);
        states().erase(c);
        return kNoErr;
    case kControlKindDraw:
        draw(*s);
        return kNoErr;
    case kControlKindHitTest: {
        Point where;
        e.get(kParamMouseLocation, &where);
        // The browser counts as one part, 1, over its whole bounds; which row or column was hit is
        // left to track.
        e.set(kParamControlPart, uint16_t(c->bounds().contains(where.h, where.v) ? 1 : 0));
        return kNoErr;
    }
    case kControlKindTrack: {
        Point where;
        uint32_t modifiers = 0;
        e.get(kParamMouseLocation, &where);
        e.get(kParamKeyModifiers, &modifiers);
        // A click takes the keyboard focus before tracking begins, so that keys typed afterwards
        // reach keyHandler.
        if (windowServer().isWindow(c->window())) setKeyboardFocus(c->window(), c, 1);
        e.set(kParamControlPart, uint16_t(track(*s, where, modifiers)));
        return kNoErr;
    }
    case kControlKindSetData:
    case kControlKindGetData: {
        // Set and get share the checks: the one supported tag carries a single byte, so a null
        // buffer or a size below 1 is answered as data not found.
        uint32_t tag = 0;
        int32_t size = 0;
        uint8_t* buffer = nullptr;
        e.get(kParamControlDataTag, &tag);
        e.get(kParamControlDataSize, &size);
        getPointerParam(e, kParamControlDataBuffer, &buffer);
        // The title tag is accepted for both events without storing or returning anything.
        if (tag == kControlTitleTag) return kNoErr;
        if (tag != kControlDataBrowserIncludesFrameAndFocusTag || !buffer || size < 1)
            return kControlDataNotFound;
        if (e.kind() == kControlKindSetData) {
            s->frame = buffer[0] != 0;
            redraw(*s);
        } else {
            buffer[0] = s->frame ? 1 : 0;
            // Reports the number of bytes written, whatever larger size the caller offered.
            e.set(kParamControlDataSize, int32_t(1));
        }
        return kNoErr;
    }
    case kControlKindSetFocusPart: {
        uint16_t part = 0;
        e.get(kParamControlPart, &part);
        // Part codes travel as uint16_t and are compared signed. Whatever part other than
        // kControlFocusNoPart is asked for, the browser takes the focus as a whole and answers
        // part 1.
        s->focused = int16_t(part) != kControlFocusNoPart;
        e.set(kParamControlPart, uint16_t(s->focused ? 1 : 0));
        redraw(*s);
        return kNoErr;
    }
    case kControlKindGetFocusPart:
        e.set(kParamControlPart, uint16_t(s->focused ? 1 : 0));
        return kNoErr;
    case kControlKindBoundsChanged:
        // A larger view lowers the furthest scroll position. With 180 of rows, growing the view
        // from 100 to 150 moves the limit from 80 to 30, and an offset of 80 has to follow.
        clampScroll(*s);
        return kNoErr;
    default:
        return kEventNotHandled;
    }
}

} // namespace

// Answers null for a null control, one that is not a browser, and one already disposed of. The
// pointer is only compared as a key, not followed.
State* stateOf(HIControlRef control) {
    if (!control) return nullptr;
    auto it = states().find(control);
    return it == states().end() ? nullptr : it->second.get();
}

// Asks the client a yes or no question about an item. No callback, an error, or an answer of
// another kind gives `otherwise`, so each caller chooses its own default: true for selectable and
// sortable, false for being a container.
bool askBoolean(State& s, DataBrowserItemID item, DataBrowserPropertyID property, bool otherwise) {
    if (!s.callbacks.itemData) return otherwise;
    DataBrowserItemData data;
    // Filled in so that the callback can read the property back through
    // getDataBrowserItemDataProperty.
    data.property = property;
    if (s.callbacks.itemData(s.control, item, property, &data, false) != kNoErr ||
        data.kind != DataBrowserItemData::Kind::Boolean)
        return otherwise;
    return data.boolean;
}

// The client may call back into the browser from here, so state the callback might read should be
// up to date before a message is sent.
void notify(State& s, DataBrowserItemID item, DataBrowserItemNotification message) {
    if (s.callbacks.itemNotification) s.callbacks.itemNotification(s.control, item, message);
}

// Rebuilds the row list only when something marked it dirty. The reference is to the list inside
// State, so its contents change at the next rebuild; do not hold it across calls that add, remove,
// open or sort.
const std::vector<Row>& rowsOf(State& s) {
    if (s.rowsDirty) {
        s.rows.clear();
        // An item shows in at most one row, so the node count is an upper bound on the rows.
        s.rows.reserve(s.nodes.size());
        appendRows(s, s.top, kDataBrowserNoItem, 0);
        s.rowsDirty = false;
    }
    return s.rows;
}

// Makes `wanted` the selection, after dropping ids without a node and newly selected ones the
// client refuses. Items already selected are not asked about again.
void changeSelection(State& s, std::set<DataBrowserItemID> wanted) {
    for (auto it = wanted.begin(); it != wanted.end();) {
        const bool known = s.nodes.count(*it) != 0;
        const bool fresh = !s.selected.count(*it);
        if (!known || (fresh && !askBoolean(s, *it, kDataBrowserItemIsSelectableProperty, true)))
            it = wanted.erase(it);
        else
            ++it;
    }
    // Nothing changed after the pruning, so the client gets no messages and nothing is redrawn.
    if (wanted == s.selected) return;
    // The new set is in place before the first message, so a callback that asks for the selection
    // sees the new one. The loops below walk local copies.
    const std::set<DataBrowserItemID> before = std::move(s.selected);
    s.selected = wanted;
    // The closing message names the first item that changed, deselected ones first. Going from {1,
    // 2} to {2, 3} sends deselected 1, selected 3, then selection set changed with 1.
    DataBrowserItemID first = 0;
    for (DataBrowserItemID item : before)
        if (!wanted.count(item)) {
            notify(s, item, kDataBrowserItemDeselected);
            if (!first) first = item;
        }
    for (DataBrowserItemID item : wanted)
        if (!before.count(item)) {
            notify(s, item, kDataBrowserItemSelected);
            if (!first) first = item;
        }
    notify(s, first, kDataBrowserSelectionSetChanged);
    redraw(s);
}

uint32_t totalColumnWidth(const State& s) {
    uint32_t total = 0;
    for (const DataBrowserColumn& column : s.columns)
        total += column.width;
    return total;
}

// Pulls both offsets back to the last position that still fills the view, or to 0 when the content
// fits. Ten rows of height 18 in a view 100 high allow a scrollTop of at most 80. It may rebuild
// the rows, and so call the client's comparison.
void clampScroll(State& s) {
    const Rect view = dataBrowserRowsRect(s.control);
    // Computed in 64 bits and signed, so that content smaller than the view gives a negative
    // difference for max to turn into 0.
    const int64_t height = int64_t(rowsOf(s).size()) * s.rowHeight;
    const int64_t maxTop = std::max<int64_t>(0, height - view.height());
    const int64_t maxLeft = std::max<int64_t>(0, int64_t(totalColumnWidth(s)) - view.width());
    s.scrollTop = uint32_t(std::min<int64_t>(s.scrollTop, maxTop));
    s.scrollLeft = uint32_t(std::min<int64_t>(s.scrollLeft, maxLeft));
}

void redraw(State& s) {
    Window* w = s.control->window();
    // isWindow comes first so that isVisible is not called on a pointer the window server does not
    // know.
    if (!windowServer().isWindow(w) || !w->isVisible()) return;
    // Only marks the area as needing a draw; the drawing itself happens on a later draw event.
    windowServer().invalidate(w, s.control->bounds());
}

} // namespace browser

using browser::State;
using browser::stateOf;

// ---- item data ----

namespace {
// Shared by the setters: refuses null, otherwise lets the setter write. Each setter stores the
// kind together with its value, since readers such as askBoolean reject data whose kind does not
// match.
OSStatus fill(DataBrowserItemDataRef data, auto&& set) {
    if (!data) return kParamErr;
    set(*data);
    return kNoErr;
}
} // namespace

OSStatus setDataBrowserItemDataText(DataBrowserItemDataRef data, std::string utf8) {
    return fill(data, [&](DataBrowserItemData& d) {
        d.kind = DataBrowserItemData::Kind::Text;
        d.text = std::move(utf8);
    });
}
OSStatus setDataBrowserItemDataIcon(DataBrowserItemDataRef data, IconRef icon) {
    return fill(data, [&](DataBrowserItemData& d) {
        d.kind = DataBrowserItemData::Kind::Icon;
        d.icon = std::move(icon);
    });
}
OSStatus setDataBrowserItemDataBooleanValue(DataBrowserItemDataRef data, bool value) {
    return fill(data, [&](DataBrowserItemData& d) {
        d.kind = DataBrowserItemData::Kind::Boolean;
        d.boolean = value;
    });
}
OSStatus setDataBrowserItemDataItemID(DataBrowserItemDataRef data, DataBrowserItemID id) {
    return fill(data, [&](DataBrowserItemData& d) {
        d.kind = DataBrowserItemData::Kind::ItemID;
        d.itemID = id;
    });
}
OSStatus setDataBrowserItemDataValue(DataBrowserItemDataRef data, int32_t value) {
    return fill(data, [&](DataBrowserItemData& d) {
        d.kind = DataBrowserItemData::Kind::Value;
        d.value = value;
    });
}
OSStatus getDataBrowserItemDataBooleanValue(DataBrowserItemDataRef data, bool* value) {
    // Values are not converted: reading a Boolean from text or a number is an error and leaves
    // *value alone.
    if (!data || data->kind != DataBrowserItemData::Kind::Boolean) return kParamErr;
    if (value) *value = data->boolean;
    return kNoErr;
}
DataBrowserPropertyID getDataBrowserItemDataProperty(DataBrowserItemDataRef data) {
    return data ? data->property : 0;
}

void initDataBrowserCallbacks(DataBrowserCallbacks* callbacks) {
    if (callbacks) *callbacks = DataBrowserCallbacks{};
}

// ---- the control ----

bool registerDataBrowserClass() {
    // Repeated calls are harmless to the registration, since a class that is already there counts
    // as success.
    if (findToolboxObjectClass(kDataBrowserClassID)) return true;
    return registerToolboxObjectClass(kDataBrowserClassID, nullptr, browser::kEvents,
                                      browser::handle, nullptr, nullptr) == kNoErr;
}

HIControlRef createDataBrowserControl(WindowRef window, const Rect& bounds) {
    ToolboxObjectClassRef cls = findToolboxObjectClass(kDataBrowserClassID);
    // Null means registerDataBrowserClass has not succeeded yet; it has to run before the first
    // browser is created.
    if (!cls) return nullptr;
    return createCustomControl(window, bounds, cls);
}

bool isDataBrowser(HIControlRef control) { return stateOf(control) != nullptr; }

OSStatus setDataBrowserCallbacks(HIControlRef browser, const DataBrowserCallbacks& callbacks) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    s->callbacks = callbacks;
    return kNoErr;
}

OSStatus getDataBrowserCallbacks(HIControlRef browser, DataBrowserCallbacks* callbacks) {
    State* s = stateOf(browser);
    if (!s || !callbacks) return kParamErr;
    *callbacks = s->callbacks;
    return kNoErr;
}

uint32_t getDataBrowserViewStyle(HIControlRef browser) {
    // The list view is the one style there is; 0 means the control is not a browser.
    return stateOf(browser) ? kDataBrowserListView : 0;
}

// ---- columns and metrics ----

namespace {
DataBrowserColumn* columnOf(State& s, DataBrowserPropertyID property) {
    for (DataBrowserColumn& column : s.columns)
        if (column.property == property) return &column;
    return nullptr;
}
} // namespace

OSStatus addDataBrowserListViewColumn(HIControlRef browser, const DataBrowserColumn& column) {
    State* s = stateOf(browser);
    // Columns are looked up by property, so each property may appear once. 0 is refused because
    // the disclosure column uses it for "none".
    if (!s || column.property == 0 || columnOf(*s, column.property)) return kParamErr;
    s->columns.push_back(column);
    browser::redraw(*s);
    return kNoErr;
}

OSStatus removeDataBrowserTableViewColumn(HIControlRef browser, DataBrowserPropertyID column) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    auto it = std::find_if(s->columns.begin(), s->columns.end(),
                           [&](const DataBrowserColumn& c) { return c.property == column; });
    if (it == s->columns.end()) return kDataBrowserItemNotFound;
    s->columns.erase(it);
    browser::redraw(*s);
    return kNoErr;
}

uint32_t getDataBrowserTableViewColumnCount(HIControlRef browser) {
    State* s = stateOf(browser);
    return s ? uint32_t(s->columns.size()) : 0;
}

OSStatus getDataBrowserTableViewColumnProperty(HIControlRef browser, uint32_t index,
                                               DataBrowserPropertyID* property) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    if (index >= s->columns.size()) return kDataBrowserItemNotFound;
    if (property) *property = s->columns[index].property;
    return kNoErr;
}

OSStatus setDataBrowserTableViewNamedColumnWidth(HIControlRef browser,
                                                 DataBrowserPropertyID column, uint16_t width) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    DataBrowserColumn* c = columnOf(*s, column);
    if (!c) return kDataBrowserItemNotFound;
    // The stored width is signed 16 bits, so larger values are capped first: 40000 becomes 32767
    // instead of turning negative.
    c->width = int16_t(std::min<uint16_t>(width, 0x7FFF));
    browser::clampScroll(*s);
    browser::redraw(*s);
    return kNoErr;
}

OSStatus getDataBrowserTableViewNamedColumnWidth(HIControlRef browser,
                                                 DataBrowserPropertyID column, uint16_t* width) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    DataBrowserColumn* c = columnOf(*s, column);
    if (!c) return kDataBrowserItemNotFound;
    if (width) *width = uint16_t(c->width);
    return kNoErr;
}

OSStatus setDataBrowserListViewDisclosureColumn(HIControlRef browser,
                                                DataBrowserPropertyID column) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    // 0 switches the disclosure column off; another property must belong to an existing column.
    if (column != 0 && !columnOf(*s, column)) return kDataBrowserItemNotFound;
    s->disclosure = column;
    browser::redraw(*s);
    return kNoErr;
}

// Defines a setter and getter pair for one State field. The rows are marked dirty because the sort
// fields change their order; clampScroll then rebuilds them at once, so the new order holds when
// the setter returns. The field has to be assigned before that, as the height fields also decide
// the scroll limits.
#define DAUBERY_BROWSER_METRIC(setter, getter, type, field)                                       \
    OSStatus setter(HIControlRef browser, type value) {                                           \
        State* s = stateOf(browser);                                                              \
        if (!s) return kParamErr;                                                                 \
        s->field = value;                                                                         \
        s->rowsDirty = true;                                                                      \
        browser::clampScroll(*s);                                                                 \
        browser::redraw(*s);                                                                      \
        return kNoErr;                                                                            \
    }                                                                                             \
    OSStatus getter(HIControlRef browser, type* value) {                                          \
        State* s = stateOf(browser);                                                              \
        if (!s || !value) return kParamErr;                                                       \
        *value = s->field;                                                                        \
        return kNoErr;                                                                            \
    }
DAUBERY_BROWSER_METRIC(setDataBrowserListViewHeaderBtnHeight,
                       getDataBrowserListViewHeaderBtnHeight, uint16_t, headerHeight)
DAUBERY_BROWSER_METRIC(setDataBrowserTableViewRowHeight, getDataBrowserTableViewRowHeight,
                       uint16_t, rowHeight)
DAUBERY_BROWSER_METRIC(setDataBrowserSelectionFlags, getDataBrowserSelectionFlags, uint32_t,
                       flags)
DAUBERY_BROWSER_METRIC(setDataBrowserSortOrder, getDataBrowserSortOrder, uint16_t, sortOrder)
DAUBERY_BROWSER_METRIC(setDataBrowserSortProperty, getDataBrowserSortProperty,
                       DataBrowserPropertyID, sortProperty)
#undef DAUBERY_BROWSER_METRIC

OSStatus setDataBrowserHasScrollBars(HIControlRef browser, bool horizontal, bool vertical) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    s->horizontalBar = horizontal;
    s->verticalBar = vertical;
    browser::clampScroll(*s);
    browser::redraw(*s);
    return kNoErr;
}

OSStatus getDataBrowserHasScrollBars(HIControlRef browser, bool* horizontal, bool* vertical) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    if (horizontal) *horizontal = s->horizontalBar;
    if (vertical) *vertical = s->verticalBar;
    return kNoErr;
}

// The area left for rows, in the coordinates of the control's bounds: the frame is taken off
// first, then the scroll bars at the right and bottom, then the header at the top.
Rect dataBrowserRowsRect(HIControlRef control) {
    State* s = stateOf(control);
    if (!s) return {};
    Rect r = control->bounds();
    if (s->frame)
        r = {r.left + browser::kFrameInset, r.top + browser::kFrameInset,
             r.right - browser::kFrameInset, r.bottom - browser::kFrameInset};
    if (s->verticalBar) r.right -= browser::kScrollBarWidth;
    if (s->horizontalBar) r.bottom -= browser::kScrollBarWidth;
    r.top += s->headerHeight;
    // A control too small for its header gets an empty area, not an inverted one: 30 of height
    // with a header of 40 gives height 0, so clampScroll does not see a negative size.
    if (r.bottom < r.top) r.bottom = r.top;
    if (r.right < r.left) r.right = r.left;
    return r;
}

// ---- items ----

OSStatus addDataBrowserItems(HIControlRef browser, DataBrowserItemID container,
                             const std::vector<DataBrowserItemID>& items, DataBrowserPropertyID) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    if (container != kDataBrowserNoItem && !s->nodes.count(container))
        return kDataBrowserItemNotFound;
    std::vector<DataBrowserItemID> added;
    added.reserve(items.size());
    for (DataBrowserItemID item : items) {
        // Ids are unique across the whole browser, not just within a container. An id already
        // present elsewhere is skipped without an error, and so is the second copy within `items`,
        // because the first has its node by then.
        if (item == kDataBrowserNoItem || s->nodes.count(item)) continue;
        s->nodes[item].container = container;
        added.push_back(item);
    }
    // Looked up after the new nodes are inserted, so the reference does not have to survive those
    // inserts.
    std::vector<DataBrowserItemID>& children = *browser::childrenOf(*s, container);
    children.insert(children.end(), added.begin(), added.end());
    s->rowsDirty = true;
    // Messages wait until the whole batch is in place, so a callback for the first item can
    // already see the last.
    for (DataBrowserItemID item : added)
        browser::notify(*s, item, kDataBrowserItemAdded);
    browser::redraw(*s);
    return kNoErr;
}

OSStatus removeDataBrowserItems(HIControlRef browser, DataBrowserItemID container,
                                const std::vector<DataBrowserItemID>& items) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    std::vector<DataBrowserItemID>* children = browser::childrenOf(*s, container);
    if (!children) return kDataBrowserItemNotFound;
    // An empty list means everything in the container. The children are copied because the loop
    // erases from the original.
    std::vector<DataBrowserItemID> going = items.empty() ? *children : items;
    std::set<DataBrowserItemID> selection = s->selected;
    for (DataBrowserItemID item : going) {
        auto it = std::find(children->begin(), children->end(), item);
        // Only direct children of this container are removed; ids that belong elsewhere are
        // skipped without an error.
        if (it == children->end()) continue;
        children->erase(it);
        browser::removeItem(*s, item, selection);
        children = browser::childrenOf(*s, container);
    }
    s->rowsDirty = true;
    // One call for the batch, so the client gets a single selection set changed message however
    // many selected items went.
    browser::changeSelection(*s, selection);
    browser::clampScroll(*s);
    browser::redraw(*s);
    return kNoErr;
}

OSStatus setDataBrowserTarget(HIControlRef browser, DataBrowserItemID target) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    // The old contents go even when the target stays the same, so setting it again serves to
    // reload. The new target and scroll position are stored before the opened message, in which
    // the client can add the new items.
    browser::removeAll(*s);
    s->target = target;
    s->scrollTop = s->scrollLeft = 0;
    if (target != kDataBrowserNoItem) browser::notify(*s, target, kDataBrowserContainerOpened);
    browser::redraw(*s);
    return kNoErr;
}

OSStatus getDataBrowserTarget(HIControlRef browser, DataBrowserItemID* target) {
    State* s = stateOf(browser);
    if (!s || !target) return kParamErr;
    *target = s->target;
    return kNoErr;
}

OSStatus getDataBrowserItems(HIControlRef browser, DataBrowserItemID container, bool recurse,
                             DataBrowserItemState state, std::vector<DataBrowserItemID>* items) {
    State* s = stateOf(browser);
    if (!s || !items) return kParamErr;
    // Cleared before the container is checked, so an unknown container leaves an empty list, not
    // old contents.
    items->clear();
    if (!browser::childrenOf(*s, container)) return kDataBrowserItemNotFound;
    browser::collect(*s, container, recurse, state, *items);
    return kNoErr;
}

OSStatus getDataBrowserItemCount(HIControlRef browser, DataBrowserItemID container,
                                 bool recurse, DataBrowserItemState state, uint32_t* count) {
    std::vector<DataBrowserItemID> items;
    OSStatus err = getDataBrowserItems(browser, container, recurse, state, &items);
    if (count) *count = err == kNoErr ? uint32_t(items.size()) : 0;
    return err;
}

OSStatus updateDataBrowserItems(HIControlRef browser, DataBrowserItemID, 
                                const std::vector<DataBrowserItemID>&, DataBrowserPropertyID) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    // The item and property arguments are not used: new data can change the sort order, so the
    // whole row list is rebuilt.
    s->rowsDirty = true;
    browser::redraw(*s);
    return kNoErr;
}

OSStatus openDataBrowserContainer(HIControlRef browser, DataBrowserItemID container) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    auto it = s->nodes.find(container);
    if (it == s->nodes.end()) return kDataBrowserItemNotFound;
    // An open container is left as it is, without a second opened message.
    if (it->second.open) return kNoErr;
    // The client must confirm that the item is a container; no answer counts as no, and the call
    // fails with kParamErr.
    if (!browser::askBoolean(*s, container, kDataBrowserItemIsContainerProperty, false))
        return kParamErr;
    it->second.open = true;
    s->rowsDirty = true;
    browser::notify(*s, container, kDataBrowserContainerOpened);
    browser::redraw(*s);
    return kNoErr;
}

OSStatus closeDataBrowserContainer(HIControlRef browser, DataBrowserItemID container) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    auto it = s->nodes.find(container);
    if (it == s->nodes.end()) return kDataBrowserItemNotFound;
    if (!it->second.open) return kNoErr;
    // Closing discards the children instead of hiding them, so a container opened again starts
    // empty and the client has to add its items anew. The empty list passed below means all
    // children, and that call also updates rows, selection and scrolling.
    it->second.open = false;
    removeDataBrowserItems(browser, container, {});
    browser::notify(*s, container, kDataBrowserContainerClosed);
    return kNoErr;
}

bool isDataBrowserItemOpen(HIControlRef browser, DataBrowserItemID item) {
    State* s = stateOf(browser);
    if (!s) return false;
    auto it = s->nodes.find(item);
    return it != s->nodes.end() && it->second.open;
}

// ---- selection ----

OSStatus setDataBrowserSelectedItems(HIControlRef browser,
                                     const std::vector<DataBrowserItemID>& items,
                                     DataBrowserSetOption option) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    // Assign starts from nothing, the other options from the current selection. Toggling {2, 3} on
    // {1, 2} drops 2 and adds 3, giving {1, 3}.
    std::set<DataBrowserItemID> wanted =
        option == DataBrowserSetOption::Assign ? std::set<DataBrowserItemID>{} : s->selected;
    for (DataBrowserItemID item : items) {
        const bool has = wanted.count(item) != 0;
        if (option == DataBrowserSetOption::Remove || (option == DataBrowserSetOption::Toggle && has))
            wanted.erase(item);
        else
            wanted.insert(item);
    }
    if ((s->flags & kDataBrowserSelectOnlyOne) && wanted.size() > 1) {
        // The one asked for last stays.
        DataBrowserItemID keep = 0;
        for (DataBrowserItemID item : items)
            if (wanted.count(item)) keep = item;
        // None of the items asked for is left, as when 8 is removed from {3, 5, 8} after the
        // single-selection flag was set: the lowest id, 3, stays.
        if (!keep) keep = *wanted.begin();
        wanted = {keep};
    }
    if (!items.empty() && option != DataBrowserSetOption::Remove) s->anchor = items.back();
    browser::changeSelection(*s, std::move(wanted));
    return kNoErr;
}

bool isDataBrowserItemSelected(HIControlRef browser, DataBrowserItemID item) {
    State* s = stateOf(browser);
    return s && s->selected.count(item);
}

// ---- rows and scrolling ----

OSStatus getDataBrowserTableViewItemRow(HIControlRef browser, DataBrowserItemID item,
                                        uint32_t* row) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    // Searches the shown rows from the top, so an item inside a closed container is not found even
    // though the browser knows it.
    const auto& rows = browser::rowsOf(*s);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].item == item) {
            if (row) *row = uint32_t(i);
            return kNoErr;
        }
    return kDataBrowserItemNotFound;
}

OSStatus getDataBrowserTableViewItemID(HIControlRef browser, uint32_t row,
                                       DataBrowserItemID* item) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    const auto& rows = browser::rowsOf(*s);
    if (row >= rows.size()) return kDataBrowserItemNotFound;
    if (item) *item = rows[row].item;
    return kNoErr;
}

uint32_t getDataBrowserRowCount(HIControlRef browser) {
    State* s = stateOf(browser);
    return s ? uint32_t(browser::rowsOf(*s).size()) : 0;
}

OSStatus setDataBrowserScrollPosition(HIControlRef browser, uint32_t top, uint32_t left) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    // Offsets past the end are accepted and clamped, so the position read back may be smaller than
    // the one set.
    s->scrollTop = top;
    s->scrollLeft = left;
    browser::clampScroll(*s);
    browser::redraw(*s);
    return kNoErr;
}

OSStatus getDataBrowserScrollPosition(HIControlRef browser, uint32_t* top, uint32_t* left) {
    State* s = stateOf(browser);
    if (!s) return kParamErr;
    if (top) *top = s->scrollTop;
    if (left) *left = s->scrollLeft;
    return kNoErr;
}

} // namespace plat
