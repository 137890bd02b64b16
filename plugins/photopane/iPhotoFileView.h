#pragma once
// The photo panel's file view: the thumbnail grid serving as the
// framework's file view. Its data source hands the grid the shown album's
// files; its renderer draws each photo as its thumbnail with its name
// below, keeping the last 255 thumbnails loaded (dropped in the order they
// were loaded). A photo's shared thumbnail is made, or made again, when it
// is missing or older than the photo. A photo whose file cannot be reached
// is drawn under a white veil and cannot be chosen. A double click sends
// OK to the window.

#include "plugins/photopane/XIconBrowser.h"

#include "frameworks/albumport/iAppsViews.h"

#include <deque>
#include <map>
#include <string>

class iPhotoFileView : public XIconBrowser, public iAppsFileView, public XIconBrowser::XDelegate {
  public:
    class privateDataSource : public XIconBrowser::XDataSource {
      public:
        int GetIconCount() override;
        const void* GetIconAtIndex(int index) override;
        iAppsFileView::DataSource* mFileSource = nullptr;
    };

    class privateRenderer : public XIconBrowser::XRenderer {
      public:
        explicit privateRenderer(size_t capacity) : mCapacity(capacity) {}
        void DrawIcon(plat::DrawContext& context, const plat::CGRect& cell, IconState state,
                      const void* item) override;

        // The cache's image for the file's thumbnail; none.
        plat::CGImageRef ThumbnailFor(iAppsFileView::File* file);
        size_t GetCacheCount() const { return mImages.size(); }
        bool IsCached(const std::string& url) const { return mImages.count(url) != 0; }
        // Thumbnails read from their files so far.
        size_t GetLoadCount() const { return mLoads; }

        // Where a cell's parts lie (its own coordinates, y downwards).
        struct Layout {
            plat::CGRect image;     // the area the thumbnail is fitted in
            plat::CGRect title;     // the name's band, already moved down 3
            bool hasTitle = false;
        };
        static Layout LayOut(const plat::CGRect& cell, bool hasTitle, int textHeight);
        // The thumbnail's rectangle in the area: fitted, centred, integral.
        static plat::CGRect FitImage(const plat::CGRect& area, int width, int height);

      private:
        size_t mCapacity;
        std::map<std::string, plat::CGImageRef> mImages;
        std::deque<std::string> mOrder;
        size_t mLoads = 0;
    };

    // The control {signature, id} of the window (thrown when missing).
    iPhotoFileView(XWindow* window, UInt32 signature, UInt32 id);
    ~iPhotoFileView() override;

    void PostConstructor() override;
    void Draw(plat::GraphicsPort* port) override;
    void DrawIconCell(plat::DrawContext& context, const plat::CGRect& cell, int index) override;

    // iAppsFileView
    FileHandle CopySelectedFiles() override;
    FileHandle CopyAllFiles() override;
    void ReloadData() override;
    void SetAllowsEmptySelection(bool allow) override;
    void SetIsSelectable(bool) override {}
    iAppsFileView::DataSource* GetDataSource() const override { return mSource.mFileSource; }
    void SetDataSource(iAppsFileView::DataSource* source) override;
    CFURLRef GetSelectedFileURL() override;
    void SetAllowsMultipleSelection(bool) override {}
    long GetSelectedItemIndex() override { return HasCurrentIndex() ? GetCurrentIndex() : -1; }
    void SetItemSelectedAtIndex(long index) override { SelectIcon(int(index), false); }

    // XDelegate
    bool IsIconEnabled(int index) override;
    void IconSelectionDidChange() override { NotifySelectionChanged(); }

    privateRenderer& GetRenderer() { return mRenderer; }

    // The name as the cell shows it: cut in the middle to the width.
    static std::string TruncateMiddle(const std::string& text, int width, int themeFont);
    // The height of a title line.
    static int TitleHeight();

  private:
    privateDataSource mSource;
    privateRenderer mRenderer{255};
    std::vector<int> mDrawnCells; // the cells of the present drawing, for their titles
};
