#pragma once
// The list browser: a custom control that shows items as a table of
// columns, or an outline whose containers open under a disclosure
// triangle. It holds only item ids (pointer-sized, chosen by the caller)
// and asks its callbacks for everything else: the item data of each cell
// and property, the comparison of two items while sorting, and it tells
// them what happened to items (added, selected, opened, double-clicked).
//
// The target is the container whose items form the top level (container 0
// in the add and remove calls). Setting it empties the browser; a target
// other than 0 is then opened (message kDataBrowserContainerOpened), and
// the callback adds its items. A container opened by the user is told the
// same way; closing it removes its items.
//
// Input: a click selects the row (Shift extends, Command toggles), a click
// on a triangle opens or closes, a click on the header sorts by that
// column (a second click reverses the order), a double click sends
// kDataBrowserItemDoubleClicked; the arrow keys move the selection, or
// close and open; the wheel scrolls. Coordinates are the window's local
// ones. Main thread only.

#include "platform/hitoolbox/CustomControls.h"
#include "platform/hitoolbox/IconRegistry.h"
#include "platform/toolbox/Menus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

inline constexpr const char* kDataBrowserClassID = "com.daubery.toolbox.DataBrowser";

using DataBrowserItemID = uintptr_t;
using DataBrowserPropertyID = uint32_t;
using DataBrowserItemNotification = uint32_t;

inline constexpr DataBrowserItemID kDataBrowserNoItem = 0;
inline constexpr uint32_t kDataBrowserListView = osType("lstv");

constexpr OSStatus kDataBrowserItemNotFound = -4971;
constexpr OSStatus kDataBrowserPropertyNotSupported = -4979;

// Properties every item is asked for.
enum : DataBrowserPropertyID {
    kDataBrowserItemNoProperty = 0,
    kDataBrowserItemIsActiveProperty = 1,
    kDataBrowserItemIsSelectableProperty = 2,
    kDataBrowserItemIsEditableProperty = 3,
    kDataBrowserItemIsContainerProperty = 4,
    kDataBrowserContainerIsOpenableProperty = 5,
    kDataBrowserContainerIsClosableProperty = 6,
    kDataBrowserContainerIsSortableProperty = 7,
    kDataBrowserItemParentContainerProperty = 11,
};

// Messages to the notification callback.
enum : DataBrowserItemNotification {
    kDataBrowserItemAdded = 1,
    kDataBrowserItemRemoved = 2,
    kDataBrowserItemSelected = 5,
    kDataBrowserItemDeselected = 6,
    kDataBrowserItemDoubleClicked = 7,
    kDataBrowserContainerOpened = 8,
    kDataBrowserContainerClosed = 9,
    kDataBrowserUserStateChanged = 13,
    kDataBrowserSelectionSetChanged = 14,
};

enum : uint16_t { kDataBrowserOrderIncreasing = 1, kDataBrowserOrderDecreasing = 2 };

// Selection flags.
enum : uint32_t {
    kDataBrowserSelectOnlyOne = 1u << 1,
    kDataBrowserNeverEmptySelectionSet = 1u << 6,
};

enum class DataBrowserSetOption { Assign, Add, Remove, Toggle };
enum class DataBrowserItemState { Any, Selected, Open };

// What a column shows of its property.
enum class DataBrowserColumnType { Text, IconAndText, CheckBox };

struct DataBrowserColumn {
    DataBrowserPropertyID property = 0;
    DataBrowserColumnType type = DataBrowserColumnType::Text;
    std::string title;
    int16_t width = 100;
    bool sortable = true;
};

// The cell data a callback answers (or, for a set request, reads): typed
// setters fill it, the browser reads it back.
struct DataBrowserItemData {
    enum class Kind { None, Text, Icon, Boolean, ItemID, Value };
    DataBrowserPropertyID property = 0;
    Kind kind = Kind::None;
    std::string text;
    IconRef icon;
    bool boolean = false;
    DataBrowserItemID itemID = 0;
    int32_t value = 0;
};
using DataBrowserItemDataRef = DataBrowserItemData*;

OSStatus setDataBrowserItemDataText(DataBrowserItemDataRef data, std::string utf8);
OSStatus setDataBrowserItemDataIcon(DataBrowserItemDataRef data, IconRef icon);
OSStatus setDataBrowserItemDataBooleanValue(DataBrowserItemDataRef data, bool value);
OSStatus setDataBrowserItemDataItemID(DataBrowserItemDataRef data, DataBrowserItemID id);
OSStatus setDataBrowserItemDataValue(DataBrowserItemDataRef data, int32_t value);
// The value of a set request (a check box clicked); kParamErr when the
// data holds none.
OSStatus getDataBrowserItemDataBooleanValue(DataBrowserItemDataRef data, bool* value);
DataBrowserPropertyID getDataBrowserItemDataProperty(DataBrowserItemDataRef data);

// Opaque records of the drag, help and contextual-menu callbacks, which
// the browser routes but never fills.
struct DragRecord;
using DragRef = DragRecord*;
struct DragItemReference;
struct HelpContentRecord;
struct ContextSelection;

// The nine callbacks, each taking the control first.
struct DataBrowserCallbacks {
    using ItemData = OSStatus (*)(HIControlRef, DataBrowserItemID, DataBrowserPropertyID,
                                  DataBrowserItemDataRef, bool setValue);
    using ItemCompare = bool (*)(HIControlRef, DataBrowserItemID, DataBrowserItemID,
                                 DataBrowserPropertyID sortProperty);
    using ItemNotification = void (*)(HIControlRef, DataBrowserItemID,
                                      DataBrowserItemNotification);
    using AcceptDrag = bool (*)(HIControlRef, DragRef, DataBrowserItemID);
    using ReceiveDrag = bool (*)(HIControlRef, DragRef, DataBrowserItemID);
    using AddDragItem = bool (*)(HIControlRef, DragRef, DataBrowserItemID, DragItemReference*);
    using ItemHelpContent = void (*)(HIControlRef, DataBrowserItemID, DataBrowserPropertyID,
                                     int16_t request, int16_t* provided, HelpContentRecord*);
    using GetContextualMenu = void (*)(HIControlRef, MenuRef*, uint32_t* helpType,
                                       std::string* helpItem, ContextSelection*);
    using SelectContextualMenu = void (*)(HIControlRef, MenuRef, uint32_t selectionType,
                                          int16_t menuID, uint16_t item);
    ItemData itemData = nullptr;
    ItemCompare itemCompare = nullptr;
    ItemNotification itemNotification = nullptr;
    AcceptDrag acceptDrag = nullptr;
    ReceiveDrag receiveDrag = nullptr;
    AddDragItem addDragItem = nullptr;
    ItemHelpContent itemHelpContent = nullptr;
    GetContextualMenu getContextualMenu = nullptr;
    SelectContextualMenu selectContextualMenu = nullptr;
};
// A record with every callback empty.
void initDataBrowserCallbacks(DataBrowserCallbacks* callbacks);

// Registers the browser's class unless it is registered; true when it is.
bool registerDataBrowserClass();
// A browser in the window (a list view with no columns yet); null when the
// class is not registered.
HIControlRef createDataBrowserControl(WindowRef window, const Rect& bounds);
bool isDataBrowser(HIControlRef control);

// Every call below answers kParamErr (or nothing) for a control that is
// no browser.
OSStatus setDataBrowserCallbacks(HIControlRef browser, const DataBrowserCallbacks& callbacks);
OSStatus getDataBrowserCallbacks(HIControlRef browser, DataBrowserCallbacks* callbacks);
uint32_t getDataBrowserViewStyle(HIControlRef browser);

// ---- columns and metrics ----
OSStatus addDataBrowserListViewColumn(HIControlRef browser, const DataBrowserColumn& column);
OSStatus removeDataBrowserTableViewColumn(HIControlRef browser, DataBrowserPropertyID column);
uint32_t getDataBrowserTableViewColumnCount(HIControlRef browser);
// kDataBrowserItemNotFound for an index or a property without a column.
OSStatus getDataBrowserTableViewColumnProperty(HIControlRef browser, uint32_t index,
                                               DataBrowserPropertyID* property);
OSStatus setDataBrowserTableViewNamedColumnWidth(HIControlRef browser,
                                                 DataBrowserPropertyID column, uint16_t width);
OSStatus getDataBrowserTableViewNamedColumnWidth(HIControlRef browser,
                                                 DataBrowserPropertyID column, uint16_t* width);
// The column that shows the triangles (0: none).
OSStatus setDataBrowserListViewDisclosureColumn(HIControlRef browser,
                                                DataBrowserPropertyID column);
OSStatus setDataBrowserListViewHeaderBtnHeight(HIControlRef browser, uint16_t height);
OSStatus getDataBrowserListViewHeaderBtnHeight(HIControlRef browser, uint16_t* height);
OSStatus setDataBrowserTableViewRowHeight(HIControlRef browser, uint16_t height);
OSStatus getDataBrowserTableViewRowHeight(HIControlRef browser, uint16_t* height);
OSStatus setDataBrowserHasScrollBars(HIControlRef browser, bool horizontal, bool vertical);
OSStatus getDataBrowserHasScrollBars(HIControlRef browser, bool* horizontal, bool* vertical);
// The data tag of the frame and focus ring (one byte, the whole control).
constexpr uint32_t kControlDataBrowserIncludesFrameAndFocusTag = osType("brdr");

// ---- items ----
// Adds items to a container (0: the top level), asking the callback
// nothing; the pre-sort property is noted and otherwise unused. Items
// already under that container are skipped.
OSStatus addDataBrowserItems(HIControlRef browser, DataBrowserItemID container,
                             const std::vector<DataBrowserItemID>& items,
                             DataBrowserPropertyID preSortProperty);
// Removes the items (none: every item of the container), with the items
// below them; selected ones leave the selection.
OSStatus removeDataBrowserItems(HIControlRef browser, DataBrowserItemID container,
                                const std::vector<DataBrowserItemID>& items);
OSStatus setDataBrowserTarget(HIControlRef browser, DataBrowserItemID target);
OSStatus getDataBrowserTarget(HIControlRef browser, DataBrowserItemID* target);
// The items of a container in the state, in the order added; the items in
// their containers too when recursive.
OSStatus getDataBrowserItems(HIControlRef browser, DataBrowserItemID container, bool recurse,
                             DataBrowserItemState state, std::vector<DataBrowserItemID>* items);
OSStatus getDataBrowserItemCount(HIControlRef browser, DataBrowserItemID container,
                                 bool recurse, DataBrowserItemState state, uint32_t* count);
OSStatus updateDataBrowserItems(HIControlRef browser, DataBrowserItemID container,
                                const std::vector<DataBrowserItemID>& items,
                                DataBrowserPropertyID property);
OSStatus openDataBrowserContainer(HIControlRef browser, DataBrowserItemID container);
OSStatus closeDataBrowserContainer(HIControlRef browser, DataBrowserItemID container);
bool isDataBrowserItemOpen(HIControlRef browser, DataBrowserItemID item);

// ---- selection ----
OSStatus setDataBrowserSelectedItems(HIControlRef browser,
                                     const std::vector<DataBrowserItemID>& items,
                                     DataBrowserSetOption option);
bool isDataBrowserItemSelected(HIControlRef browser, DataBrowserItemID item);
OSStatus setDataBrowserSelectionFlags(HIControlRef browser, uint32_t flags);
OSStatus getDataBrowserSelectionFlags(HIControlRef browser, uint32_t* flags);

// ---- sorting ----
OSStatus setDataBrowserSortProperty(HIControlRef browser, DataBrowserPropertyID property);
OSStatus getDataBrowserSortProperty(HIControlRef browser, DataBrowserPropertyID* property);
OSStatus setDataBrowserSortOrder(HIControlRef browser, uint16_t order);
OSStatus getDataBrowserSortOrder(HIControlRef browser, uint16_t* order);

// ---- rows and scrolling ----
// The row of a shown item (from 0, in the order shown), or
// kDataBrowserItemNotFound.
OSStatus getDataBrowserTableViewItemRow(HIControlRef browser, DataBrowserItemID item,
                                        uint32_t* row);
OSStatus getDataBrowserTableViewItemID(HIControlRef browser, uint32_t row,
                                       DataBrowserItemID* item);
uint32_t getDataBrowserRowCount(HIControlRef browser);
// The top and left of the view within the rows; kept within what the rows
// fill.
OSStatus setDataBrowserScrollPosition(HIControlRef browser, uint32_t top, uint32_t left);
OSStatus getDataBrowserScrollPosition(HIControlRef browser, uint32_t* top, uint32_t* left);
// The area the rows are drawn in (within the frame, the header and the
// scroll bars), local.
Rect dataBrowserRowsRect(HIControlRef browser);

} // namespace plat
