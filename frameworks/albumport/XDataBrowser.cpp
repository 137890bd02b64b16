/*
 * Drives a data browser control from a tree of items that starts at GetRootItem. ReloadData makes
 * the root the browser's target; rows are not added there but in ContainerDidOpen, when the
 * browser reports an opened container. The static callbacks find the wrapper from the control and
 * forward to the member functions of the same name. Selection changes leave as a posted
 * notification.
 */
#include "frameworks/albumport/XDataBrowser.h"

#include "frameworks/albumport/XWindow.h"

#include "platform/core/notify/NotificationCenter.h"

#include <algorithm>

using namespace plat;

namespace {

// The property holds an XControl pointer, so the cast is checked; a control wrapped by another
// class gives null, as does one without a wrapper.
XDataBrowser* wrapperOf(ControlRef control) {
    return dynamic_cast<XDataBrowser*>(XControl::XControlForMacControl(control));
}

// No items give a null handle, never an empty vector, so a caller that has a handle may take
// front().
ItemIDHandle asHandle(std::vector<DataBrowserItemID> items) {
    if (items.empty()) return nullptr;
    return std::make_unique<std::vector<DataBrowserItemID>>(std::move(items));
}

} // namespace

XDataBrowser::XDataBrowser(XWindow* window, UInt32 signature, UInt32 id)
    : XControl(window, signature, id) {}

void XDataBrowser::PostConstructor() {
    ConfigureUI();
    // Must come before ReloadData, since the rows are added by the container-opened callback.
    InstallCalbacks();
    ReloadData();
}

void XDataBrowser::InstallCalbacks() {
    DataBrowserCallbacks callbacks;
    initDataBrowserCallbacks(&callbacks);
    // Each name is both a static function and a member; the type of the field picks the static
    // one, which takes the control first.
    callbacks.itemData = GetSetItemData;
    callbacks.itemCompare = ItemComparison;
    callbacks.itemNotification = ItemNotification;
    callbacks.acceptDrag = AcceptDrag;
    callbacks.receiveDrag = ReceiveDrag;
    callbacks.addDragItem = AddDragItem;
    callbacks.itemHelpContent = ItemHelpContent;
    callbacks.getContextualMenu = GetContextualMenu;
    callbacks.selectContextualMenu = SelectContextualMenu;
    if (OSStatus err = setDataBrowserCallbacks(MacControl(), callbacks)) throw long(err);
}

void XDataBrowser::ReloadData() {
    ControlRef c = MacControl();
    Item* root = GetRootItem();
    const bool hasSubitems = root && root->GetNumberOfSubitems() > 0;
    DataBrowserItemID target = 0;
    getDataBrowserTarget(c, &target);
    uint32_t top = 0, left = 0;
    getDataBrowserScrollPosition(c, &top, &left);
    if (target != kDataBrowserNoItem) {
        // Held back only when the new root has subitems; for an empty one, a notice sent while the
        // target is cleared goes out. The flag covers this one call, so selections made further
        // down are reported.
        mSuppressSelectionNotices = hasSubitems;
        setDataBrowserTarget(c, kDataBrowserNoItem);
        mSuppressSelectionNotices = false;
    }
    if (root) setDataBrowserTarget(c, ItemToItemID(root));
    setDataBrowserScrollPosition(c, 0, left);

    // From here on a row is selected automatically, which is for a list view that must have a
    // selection and has none.
    if (!root || GetSelectedItem() != 0 || mAllowsEmptySelection ||
        getDataBrowserViewStyle(c) != kDataBrowserListView)
        return;
    if (GetItemCount() == 0) {
        // There is no row to select, so observers are told directly, with 0 for no item.
        SelectionDidChange(0);
        return;
    }
    // The first row whose item takes the selection gets it.
    DataBrowserItemID item = 0;
    // The selection is read again before each row, so the loop stops at the first success: if row
    // 0 refuses and row 1 accepts, row 2 is not tried. It also ends when a row has no item ID.
    for (uint32_t row = 0; GetSelectedItem() == 0 &&
                           getDataBrowserTableViewItemID(c, row, &item) == noErr;
         ++row)
        if (item != ItemToItemID(root))
            setDataBrowserSelectedItems(c, {item}, DataBrowserSetOption::Assign);
}

void XDataBrowser::Update() {
    updateDataBrowserItems(MacControl(), kDataBrowserNoItem, {}, kDataBrowserItemNoProperty);
}

DataBrowserPropertyID XDataBrowser::GetSortProperty() {
    DataBrowserPropertyID property = 0;
    getDataBrowserSortProperty(MacControl(), &property);
    return property;
}

void XDataBrowser::SetSortProperty(DataBrowserPropertyID property) {
    setDataBrowserSortProperty(MacControl(), property);
}

void XDataBrowser::SetSortOrder(UInt16 order) { setDataBrowserSortOrder(MacControl(), order); }

UInt16 XDataBrowser::GetSortOrder() {
    uint16_t order = 0;
    getDataBrowserSortOrder(MacControl(), &order);
    return order;
}

OSStatus XDataBrowser::SetSelectedRow(int row) {
    ControlRef c = MacControl();
    const DataBrowserItemID before = GetSelectedItem();
    DataBrowserItemID item = 0;
    if (OSStatus err = getDataBrowserTableViewItemID(c, uint32_t(row), &item)) return err;
    // The new row is added before the old one is removed, so the selection is not empty in
    // between, as kDataBrowserNeverEmptySelectionSet demands.
    setDataBrowserSelectedItems(c, {item}, DataBrowserSetOption::Add);
    // Without the second test, choosing the row that is already selected would deselect it. Of
    // several selected items only the first is removed.
    if (before && before != item) setDataBrowserSelectedItems(c, {before}, DataBrowserSetOption::Remove);
    ScrollToSelectedRow();
    Update();
    return noErr;
}

int XDataBrowser::GetSelectedRow() {
    uint32_t row = 0;
    // 0 also stands for a failed lookup, so it cannot be told from the first row; GetSelectedItem
    // tells whether anything is selected.
    if (getDataBrowserTableViewItemRow(MacControl(), GetSelectedItem(), &row) != noErr) return 0;
    return int(row);
}

// In signed 64 bits: a row above the view gives a negative top, which
// becomes 0.
void XDataBrowser::ScrollToSelectedRow() {
    ControlRef c = MacControl();
    Rect content;
    GetContentRect(content);
    const int64_t view = std::abs(int64_t(content.height()));
    uint16_t rowHeight = 0;
    getDataBrowserTableViewRowHeight(c, &rowHeight);
    uint32_t top = 0, left = 0;
    getDataBrowserScrollPosition(c, &top, &left);
    const int64_t h = rowHeight;
    const int64_t rowTop = int64_t(GetSelectedRow()) * h;
    const int64_t rowBottom = rowTop + h;
    int64_t newTop = top;
    // With rows of 20 and a view of 100 at top 0, row 10 ends at 220 and is below the view. It
    // would go to the top at 200, but with 12 rows the last full view starts at 240 - 100 = 140,
    // so 140 is used.
    if (rowBottom > int64_t(top) + view)
        newTop = std::min(rowTop, int64_t(getDataBrowserRowCount(c)) * h - view);
    else if (rowTop >= int64_t(top))
        return;
    else
        newTop = rowBottom - view;
    // For a row above the view: at top 200, row 7 ends at 160 and gives 60, so it becomes the last
    // full row; row 2 gives 60 - 100 = -40, hence 0.
    setDataBrowserScrollPosition(c, uint32_t(std::max<int64_t>(0, newTop)), left);
}

void XDataBrowser::GetContentRect(Rect& rect) {
    rect = MacControl()->bounds();
    if (HasFrameAndFocus()) {
        const int inset = FrameAndFocusInset();
        rect = {rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
    }
    if (HasVerticalScrollBar()) rect.right -= ScrollBarInset();
    if (HasHorizontalScrollBar()) rect.bottom -= ScrollBarInset();
    // The header's height comes off the bottom too, so what remains is the height of the rows: 300
    // less a frame of 3 on both sides, a bar of 15 and a header of 17 leaves 262.
    // ScrollToSelectedRow relies on this height.
    if (HasHeader()) rect.bottom -= HeaderInset();
}

int XDataBrowser::HeaderInset() {
    uint16_t height = 0;
    getDataBrowserListViewHeaderBtnHeight(MacControl(), &height);
    return height;
}

void XDataBrowser::SelectionDidChange(DataBrowserItemID) {
    // The sender is the address of the XDataBrowser part, so an observer that filters by sender
    // must convert its pointer to XDataBrowser* first.
    NotificationCenter::defaultCenter().post(SelectionDidChangeNotification,
                                             static_cast<const void*>(this));
}

void XDataBrowser::ContainerDidOpen(DataBrowserItemID container) {
    Item* item = ItemIDToItem(container);
    const int n = item ? item->GetNumberOfSubitems() : 0;
    if (n <= 0) return;
    std::vector<DataBrowserItemID> shown;
    shown.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Item* sub = item->GetSubitemAtIndex(i);
        if (!sub || !ShouldDisplayItem(sub)) continue;
        // Set before the row is added, so that GetSetItemData can answer the parent property once
        // the browser knows the item.
        sub->SetSuperitem(item);
        shown.push_back(ItemToItemID(sub));
    }
    // The root is the target and not a row, so its children are added at the top level, under
    // kDataBrowserNoItem.
    const DataBrowserItemID under = item == GetRootItem() ? kDataBrowserNoItem : container;
    addDataBrowserItems(MacControl(), under, shown, GetPreSortPropertyIDForContainer(item));
}

void XDataBrowser::UserStateDidChange(DataBrowserItemID container) {
    updateDataBrowserItems(MacControl(), container, {}, kDataBrowserItemNoProperty);
}

OSStatus XDataBrowser::GetSetItemData(DataBrowserItemID id, DataBrowserPropertyID property,
                                      DataBrowserItemDataRef data, bool setValue) {
    // Nothing can be edited through this method; properties it does not know, column contents
    // among them, get the same status.
    if (setValue) return errDataBrowserPropertyNotSupported;
    Item* item = ItemIDToItem(id);
    switch (property) {
    case kDataBrowserItemIsActiveProperty:
        return setDataBrowserItemDataBooleanValue(data, item == GetRootItem() || IsItemEnabled(item));
    case kDataBrowserItemIsSelectableProperty:
        // The root is active but not selectable, and mIsSelectable switches all rows off at once.
        return setDataBrowserItemDataBooleanValue(data, mIsSelectable && item != GetRootItem());
    case kDataBrowserItemIsContainerProperty:
        return setDataBrowserItemDataBooleanValue(data, item && item->GetNumberOfSubitems() > 0);
    case kDataBrowserContainerIsSortableProperty:
        return setDataBrowserItemDataBooleanValue(data, GetSortProperty() != 0);
    case kDataBrowserItemParentContainerProperty:
        return setDataBrowserItemDataItemID(data, item ? ItemToItemID(item->GetSuperitem()) : 0);
    default:
        return errDataBrowserPropertyNotSupported;
    }
}

bool XDataBrowser::ItemComparison(DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID) {
    // Orders by item ID whatever the sort column. Equal IDs must give false, as a sort needs a
    // strict order.
    return a < b;
}

void XDataBrowser::ItemNotification(DataBrowserItemID item, DataBrowserItemNotification message) {
    switch (message) {
    case kDataBrowserUserStateChanged:
        UserStateDidChange(item);
        break;
    case kDataBrowserSelectionSetChanged:
        if (!mSuppressSelectionNotices) SelectionDidChange(item);
        break;
    case kDataBrowserContainerOpened:
        ContainerDidOpen(item);
        break;
    default:
        break;
    }
}

// ---- the callbacks ----

OSStatus XDataBrowser::GetSetItemData(ControlRef c, DataBrowserItemID item,
                                      DataBrowserPropertyID property, DataBrowserItemDataRef data,
                                      bool setValue) {
    // The wrapper's destructor clears the property, so a late call finds none and gets a neutral
    // answer, here and in the callbacks below.
    XDataBrowser* b = wrapperOf(c);
    return b ? b->GetSetItemData(item, property, data, setValue) : errDataBrowserPropertyNotSupported;
}

bool XDataBrowser::ItemComparison(ControlRef c, DataBrowserItemID a, DataBrowserItemID b,
                                  DataBrowserPropertyID property) {
    XDataBrowser* w = wrapperOf(c);
    return w && w->ItemComparison(a, b, property);
}

void XDataBrowser::ItemNotification(ControlRef c, DataBrowserItemID item,
                                    DataBrowserItemNotification message) {
    if (XDataBrowser* b = wrapperOf(c)) b->ItemNotification(item, message);
}

bool XDataBrowser::AcceptDrag(ControlRef c, DragRef drag, DataBrowserItemID item) {
    XDataBrowser* b = wrapperOf(c);
    return b && b->AcceptDrag(drag, item);
}

bool XDataBrowser::ReceiveDrag(ControlRef c, DragRef drag, DataBrowserItemID item) {
    XDataBrowser* b = wrapperOf(c);
    return b && b->ReceiveDrag(drag, item);
}

bool XDataBrowser::AddDragItem(ControlRef c, DragRef drag, DataBrowserItemID item,
                               ItemReference* reference) {
    XDataBrowser* b = wrapperOf(c);
    return b && b->AddDragItem(drag, item, reference);
}

void XDataBrowser::ItemHelpContent(ControlRef c, DataBrowserItemID item,
                                   DataBrowserPropertyID property, SInt16 request,
                                   SInt16* provided, HMHelpContentRec* content) {
    if (XDataBrowser* b = wrapperOf(c)) b->ItemHelpContent(item, property, request, provided, content);
}

void XDataBrowser::GetContextualMenu(ControlRef c, MenuRef* menu, UInt32* helpType,
                                     std::string* helpItem, AEDesc* selection) {
    if (XDataBrowser* b = wrapperOf(c)) b->GetContextualMenu(menu, helpType, helpItem, selection);
}

void XDataBrowser::SelectContextualMenu(ControlRef c, MenuRef menu, UInt32 selectionType,
                                        SInt16 menuID, UInt16 item) {
    if (XDataBrowser* b = wrapperOf(c)) b->SelectContextualMenu(menu, selectionType, menuID, item);
}

// ---- items, columns and the selection policy ----

ItemIDHandle XDataBrowser::CopySelectedItems() {
    std::vector<DataBrowserItemID> items;
    // The true asks for a search inside containers too, so a selected row in an opened subfolder
    // is found; CopyItems and GetItemCount look only at the top level.
    getDataBrowserItems(MacControl(), kDataBrowserNoItem, true, DataBrowserItemState::Selected, &items);
    return asHandle(std::move(items));
}

ItemIDHandle XDataBrowser::CopyItems() {
    std::vector<DataBrowserItemID> items;
    getDataBrowserItems(MacControl(), kDataBrowserNoItem, false, DataBrowserItemState::Any, &items);
    return asHandle(std::move(items));
}

DataBrowserItemID XDataBrowser::GetSelectedItem() {
    ItemIDHandle selected = CopySelectedItems();
    return selected ? selected->front() : 0;
}

UInt32 XDataBrowser::GetItemCount() {
    uint32_t count = 0;
    getDataBrowserItemCount(MacControl(), kDataBrowserNoItem, false, DataBrowserItemState::Any, &count);
    return count;
}

void XDataBrowser::SetColumnWidth(DataBrowserPropertyID column, long width) {
    setDataBrowserTableViewNamedColumnWidth(MacControl(), column, uint16_t(width));
}

UInt16 XDataBrowser::GetColumnWidth(DataBrowserPropertyID column) {
    uint16_t width = 0;
    getDataBrowserTableViewNamedColumnWidth(MacControl(), column, &width);
    return width;
}

UInt32 XDataBrowser::GetAllColumnWidth() {
    UInt32 total = 0;
    DataBrowserPropertyID property = 0;
    // Goes by column position until one has no property: widths 120, 80 and 40 give 240.
    for (uint32_t i = 0; getDataBrowserTableViewColumnProperty(MacControl(), i, &property) == noErr; ++i)
        total += GetColumnWidth(property);
    return total;
}

void XDataBrowser::SetSortOrderAndProperty(UInt16 order, UInt32 property) {
    SetSortProperty(property);
    SetSortOrder(order);
}

void XDataBrowser::SetAllowsEmptySelection(bool allow) {
    // While rows cannot be selected, a demand for a selection is not applied, since it could not
    // be met; it is only noted in mWantedEmptySelection for SetIsSelectable to apply later.
    if (allow != mAllowsEmptySelection && (mIsSelectable || allow)) {
        mAllowsEmptySelection = allow;
        uint32_t flags = 0;
        getDataBrowserSelectionFlags(MacControl(), &flags);
        flags = allow ? flags & ~kDataBrowserNeverEmptySelectionSet
                      : flags | kDataBrowserNeverEmptySelectionSet;
        setDataBrowserSelectionFlags(MacControl(), flags);
    }
    mWantedEmptySelection = allow;
}

void XDataBrowser::SetIsSelectable(bool selectable) {
    if (selectable == mIsSelectable) return;
    // Set first: when turning on, SetAllowsEmptySelection(false) below would be skipped while this
    // is still false.
    mIsSelectable = selectable;
    if (selectable) {
        SetAllowsEmptySelection(mWantedEmptySelection);
        return;
    }
    // The next call overwrites the wanted value with true, so the earlier setting is saved and put
    // back: a browser that demanded a selection demands it again once it is selectable. Empty
    // selection has to be allowed before the selected items are removed.
    const bool kept = mAllowsEmptySelection;
    SetAllowsEmptySelection(true);
    mWantedEmptySelection = kept;
    std::vector<DataBrowserItemID> selected;
    getDataBrowserItems(MacControl(), kDataBrowserNoItem, true, DataBrowserItemState::Selected, &selected);
    setDataBrowserSelectedItems(MacControl(), selected, DataBrowserSetOption::Remove);
}

bool XDataBrowser::HasFrameAndFocus() {
    uint8_t frame = 0;
    int32_t size = 1;
    // The answer is one byte; a browser that fails the request counts as having no frame.
    if (getCustomControlData(MacControl(), 0, kControlDataBrowserIncludesFrameAndFocusTag, &frame,
                             &size) != noErr)
        return false;
    return frame != 0;
}

bool XDataBrowser::HasVerticalScrollBar() {
    bool horizontal = false, vertical = false;
    getDataBrowserHasScrollBars(MacControl(), &horizontal, &vertical);
    return vertical;
}

bool XDataBrowser::HasHorizontalScrollBar() {
    bool horizontal = false, vertical = false;
    getDataBrowserHasScrollBars(MacControl(), &horizontal, &vertical);
    return horizontal;
}

bool XDataBrowser::HasHeader() { return HeaderInset() != 0; }
