#pragma once
// A list browser of a panel window wrapped in the class layer. A subclass
// describes its content as a tree of items whose addresses are the
// browser's item ids; the wrapper routes the browser's callbacks to its
// virtual operations, keeps the selection policy, sorts, selects and
// scrolls rows, and posts SelectionDidChangeNotification when the
// selection changes. The browser never deletes items.

#include "frameworks/albumport/XControl.h"

#include "platform/hitoolbox/DataBrowser.h"

using DataBrowserItemID = plat::DataBrowserItemID;
using DataBrowserPropertyID = plat::DataBrowserPropertyID;
using DataBrowserItemNotification = plat::DataBrowserItemNotification;
using DataBrowserItemDataRef = plat::DataBrowserItemDataRef;
using DragRef = plat::DragRef;
using ItemReference = plat::DragItemReference;
using HMHelpContentRec = plat::HelpContentRecord;
using AEDesc = plat::ContextSelection;

inline constexpr OSStatus errDataBrowserPropertyNotSupported = plat::kDataBrowserPropertyNotSupported;

// Item ids, as a handle the caller disposes of; null for none.
using ItemIDHandle = std::unique_ptr<std::vector<DataBrowserItemID>>;

class XDataBrowser : public XControl {
  public:
    class Item {
      public:
        virtual ~Item() = default;
        virtual int GetNumberOfSubitems() = 0;
        virtual Item* GetSubitemAtIndex(int index) = 0;
        Item* GetSuperitem() const { return mSuperitem; }
        void SetSuperitem(Item* item) { mSuperitem = item; }

      private:
        Item* mSuperitem = nullptr;
    };

    static constexpr const char* SelectionDidChangeNotification =
        "XDataBrowser::SelectionDidChangeNotification";

    // The browser {signature, id} of the window (thrown when missing). The
    // subclass's constructor calls PostConstructor once its fields are set.
    XDataBrowser(XWindow* window, UInt32 signature, UInt32 id);
    ~XDataBrowser() override = default;

    virtual void PostConstructor();
    virtual void InstallCalbacks();
    virtual void ReloadData();
    virtual void Update();
    virtual DataBrowserPropertyID GetSortProperty();
    virtual void SetSortProperty(DataBrowserPropertyID property);
    virtual void SetSortOrder(UInt16 order);
    virtual UInt16 GetSortOrder();
    // The status of a row that has no item.
    virtual OSStatus SetSelectedRow(int row);
    virtual int GetSelectedRow();
    virtual void ScrollToSelectedRow();
    virtual void GetContentRect(Rect& rect);
    virtual int FrameAndFocusInset() { return 3; }
    virtual int ScrollBarInset() { return 15; }
    virtual int HeaderInset();
    virtual void SelectionDidChange(DataBrowserItemID item);
    virtual void ConfigureUI() {}
    virtual Item* GetRootItem() = 0;
    virtual DataBrowserPropertyID GetPreSortPropertyIDForContainer(Item*) { return 0; }
    virtual bool ShouldDisplayItem(Item*) { return true; }
    virtual bool IsItemEnabled(Item*) { return true; }
    virtual void ContainerDidOpen(DataBrowserItemID container);
    virtual void UserStateDidChange(DataBrowserItemID container);
    virtual bool AcceptDrag(DragRef, DataBrowserItemID) { return false; }
    virtual bool ReceiveDrag(DragRef, DataBrowserItemID) { return false; }
    virtual bool AddDragItem(DragRef, DataBrowserItemID, ItemReference*) { return false; }
    virtual OSStatus GetSetItemData(DataBrowserItemID item, DataBrowserPropertyID property,
                                    DataBrowserItemDataRef data, bool setValue);
    virtual bool ItemComparison(DataBrowserItemID a, DataBrowserItemID b,
                                DataBrowserPropertyID sortProperty);
    virtual void ItemNotification(DataBrowserItemID item, DataBrowserItemNotification message);
    virtual void ItemHelpContent(DataBrowserItemID, DataBrowserPropertyID, SInt16, SInt16*,
                                 HMHelpContentRec*) {}
    virtual void GetContextualMenu(MenuRef*, UInt32*, std::string*, AEDesc*) {}
    virtual void SelectContextualMenu(MenuRef, UInt32, SInt16, UInt16) {}

    // The nine callbacks: each finds the wrapper from the control.
    static OSStatus GetSetItemData(ControlRef, DataBrowserItemID, DataBrowserPropertyID,
                                   DataBrowserItemDataRef, bool setValue);
    static bool ItemComparison(ControlRef, DataBrowserItemID, DataBrowserItemID,
                               DataBrowserPropertyID);
    static void ItemNotification(ControlRef, DataBrowserItemID, DataBrowserItemNotification);
    static bool AcceptDrag(ControlRef, DragRef, DataBrowserItemID);
    static bool ReceiveDrag(ControlRef, DragRef, DataBrowserItemID);
    static bool AddDragItem(ControlRef, DragRef, DataBrowserItemID, ItemReference*);
    static void ItemHelpContent(ControlRef, DataBrowserItemID, DataBrowserPropertyID, SInt16,
                                SInt16*, HMHelpContentRec*);
    static void GetContextualMenu(ControlRef, MenuRef*, UInt32*, std::string*, AEDesc*);
    static void SelectContextualMenu(ControlRef, MenuRef, UInt32, SInt16, UInt16);

    ItemIDHandle CopySelectedItems();
    ItemIDHandle CopyItems();
    DataBrowserItemID GetSelectedItem();
    UInt32 GetItemCount();
    void SetColumnWidth(DataBrowserPropertyID column, long width);
    UInt16 GetColumnWidth(DataBrowserPropertyID column);
    UInt32 GetAllColumnWidth();
    void SetSortOrderAndProperty(UInt16 order, UInt32 property);

    void SetAllowsEmptySelection(bool allow);
    bool GetAllowsEmptySelection() const { return mAllowsEmptySelection; }
    void SetIsSelectable(bool selectable);
    bool GetIsSelectable() const { return mIsSelectable; }

    bool HasFrameAndFocus();
    bool HasVerticalScrollBar();
    bool HasHorizontalScrollBar();
    bool HasHeader();

    static Item* ItemIDToItem(DataBrowserItemID id) { return reinterpret_cast<Item*>(id); }
    static DataBrowserItemID ItemToItemID(Item* item) {
        return reinterpret_cast<DataBrowserItemID>(item);
    }

  private:
    bool mAllowsEmptySelection = true;
    bool mIsSelectable = true;
    bool mWantedEmptySelection = true;
    bool mSuppressSelectionNotices = false;
};
