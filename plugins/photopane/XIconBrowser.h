#pragma once
// A scrolling grid of square cells over one control of a panel window (a
// plain pane found by its control id), one cell per item, with a vertical
// scroll bar embedded in it, a single selection, keyboard, wheel and mouse
// navigation. Items come from a data source and are drawn by a renderer; a
// delegate may refuse items and is told when the selection changes. A
// double click sends the grid's command (XActor).
//
// Geometry is in floats, y growing downwards: the content is the control's
// bounds inset by 3 pixels, the items area the content less the scroll
// bar's 15 pixels at the right; view coordinates put the items area's
// top-left corner at (0, 0); the document rectangle's origin y (0 or
// negative) is the scroll position. A cell size of 0 (a control narrower
// than its insets and bar) leaves no rows: nothing is drawn, hit or
// reached by keys.

#include "frameworks/albumport/XControl.h"
#include "plugins/photopane/XActor.h"

#include "platform/hitoolbox/DrawContext.h"

#include <functional>
#include <memory>

class XWindow;

class XIconBrowser : public XControl, public XActor {
  public:
    class extras {
      public:
        XIconBrowser* GetIconBrowser() const { return mBrowser; }

      private:
        friend class XIconBrowser;
        XIconBrowser* mBrowser = nullptr;
    };

    class XDelegate : private extras {
      public:
        virtual ~XDelegate() = default;
        virtual void AdjustCellSize(float& width, float& height) { (void)width, (void)height; }
        virtual bool IsIconEnabled(int index) = 0;
        virtual void IconSelectionDidChange() = 0;
        using extras::GetIconBrowser;

      private:
        friend class XIconBrowser;
    };

    class XDataSource : private extras {
      public:
        virtual ~XDataSource() = default;
        virtual int GetIconCount() = 0;
        virtual const void* GetIconAtIndex(int index) = 0;
        using extras::GetIconBrowser;

      private:
        friend class XIconBrowser;
    };

    enum IconState : int { kIconNormal = 0, kIconDisabled = 1, kIconSelected = 2 };

    class XRenderer : private extras {
      public:
        virtual ~XRenderer() = default;
        // Draws one item into its cell; the context's (0, 0) is the cell's
        // top-left corner, y growing downwards.
        virtual void DrawIcon(plat::DrawContext& context, const plat::CGRect& cell, IconState state,
                              const void* item) = 0;
        using extras::GetIconBrowser;

      private:
        friend class XIconBrowser;
    };

    static constexpr SInt16 kItemsPart = 129;
    // The scroll bar holds the grid's address under this property.
    static constexpr UInt32 kScrollBarCreator = plat::osType("DBX3");
    static constexpr UInt32 kScrollBarTag = plat::osType("XIBr");

    // The control {signature, id} of the window (thrown when missing).
    XIconBrowser(XWindow* window, UInt32 signature, UInt32 id);
    // Attached objects are not deleted.
    ~XIconBrowser() override;

    bool HandleEvent(EventRef event) override;

    virtual void PostConstructor() {}
    virtual void DrawBackground(plat::GraphicsPort& port);
    virtual void DrawIcons(plat::DrawContext& context);
    virtual void DrawIconCell(plat::DrawContext& context, const plat::CGRect& cell, int index);
    virtual void Draw(plat::GraphicsPort* port);
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void BoundsChanged(UInt32 attributes, const Rect& original, const Rect& previous,
                               const Rect& current);
    virtual SInt16 HitTest(const plat::Point& local);
    virtual void Hit(UInt32 modifiers, SInt16 part) { (void)modifiers, (void)part; }
    virtual SInt16 Track(UInt32 modifiers, const plat::Point& local);
    virtual bool KeyDown(UInt8 character);
    virtual bool MouseDown(const plat::Point& local, UInt32 modifiers, UInt16 button, UInt32 clicks);
    virtual void MouseWheelMoved(const plat::Point& local, UInt32 modifiers, UInt16 axis,
                                 SInt32 delta);
    virtual SInt16 SetFocusPart(SInt16 part, bool focusEverything);
    virtual SInt16 GetFocusPart();
    virtual void ScrollBarChanged(XControl* scrollBar);
    ControlRef GetCommandControl() override { return MacControl(); }
    UInt32 GetCommandAttributes() override { return 2; }

    void AttachDelegate(XDelegate* delegate);
    void AttachDataSource(XDataSource* source);
    void AttachRenderer(XRenderer* renderer);
    XDataSource* GetIconDataSource() const { return mDataSource; }
    XDelegate* GetDelegate() const { return mDelegate; }
    int GetCurrentIndex() const { return mCurrentIndex; }
    bool HasCurrentIndex() const { return mCurrentIndex >= 0; }
    // -2 validates the present index again.
    void SetCurrentIndex(int index);
    void ClearSelection();
    void SelectIcon(int index, bool scroll);
    void ScrollToIcon(int index);
    void SetItemsPerRow(UInt16 count);
    UInt16 GetItemsPerRow() const { return mItemsPerRow; }
    void SetAllowsEmptySelection(bool allow) { mAllowsEmptySelection = allow; }
    bool GetAllowsEmptySelection() const { return mAllowsEmptySelection; }
    void UpdateLayout();
    void ReloadIcons();
    void RedrawNow();
    void InvalidateRect(const plat::CGRect& rect, bool invalidate);

    // The geometry, for the panel and its tests.
    float GetCellWidth() const { return mCellWidth; }
    float GetCellHeight() const { return mCellHeight; }
    const plat::CGRect& GetDocumentRect() const { return mDocument; }
    plat::CGRect GetContentRect() const;
    plat::CGRect GetItemsRect() const;
    int GetRowCount() const;
    int GetVisibleRows() const;
    XControl* GetScrollBar() const { return mScrollBar.get(); }
    // The item whose cell holds the document point; -1 for none.
    int IndexAtDocumentPoint(float x, float y) const;

    // How the mouse is followed while its button is down: the step gets
    // every global point, the answer is the release point. Tests script it;
    // none restores the real one.
    using PointTracker = std::function<plat::Point(const std::function<void(plat::Point)>& step)>;
    static void SetPointTracker(PointTracker tracker);
    static plat::Point TrackPoints(const std::function<void(plat::Point)>& step);

    // The scroll bar's live action: arrows by a cell, pages by the view.
    static void ScrollBarAction(ControlRef scrollBar, SInt16 part);

  private:
    int IconCount() const;
    int RowAt(float y) const;
    int ColumnAt(float x) const;
    plat::CGRect CellRect(int index) const; // document coordinates
    void InvalidateCell(int index);
    plat::Point LocalOf(plat::Point global) const;

    XDelegate* mDelegate = nullptr;
    XDataSource* mDataSource = nullptr;
    XRenderer* mRenderer = nullptr;
    UInt16 mItemsPerRow = 2;
    float mCellWidth = 0;
    float mCellHeight = 0;
    plat::CGRect mDocument;
    std::unique_ptr<XControl> mScrollBar;
    bool mAllowsEmptySelection = true;
    int mCurrentIndex = -1;
    int mLastNotifiedIndex = -10;
    bool mNotify = true;
    bool mHasFocus = false;
    EventHandlerRef mMouseHandler;
};

// The scroll bar class the grid embeds: registered on first use.
inline constexpr const char* kGridScrollBarClassID = "com.daubery.photopane.ScrollBar";
bool registerGridScrollBarClass();
