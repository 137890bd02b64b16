#pragma once
// The photo panel's preview: a framed box showing how the chosen photo
// lands on the child's page, at the page's scale. With show page on, the
// page's picture fills the box behind the photo; the photo is placed as
// the import-how option says: 1 stretched over the page, 2 fitted in its
// proportions and centred, 3 at its own size centred (fitted when larger
// than the page), 4 tiled from the top-left corner. Other values draw as
// 3. Pictures are loaded only while their flag allows (the photo while
// the preview is on, the page picture while show page is on) and kept
// when the flag goes off; a URL whose picture could not be read is tried
// again at the next call with it.

#include "frameworks/albumport/XControl.h"
#include "frameworks/albumport/XFileUtilities.h"

#include "platform/hitoolbox/DrawContext.h"

class XWindow;

class XIconPreview : public XControl {
  public:
    XIconPreview(XWindow* window, UInt32 signature, UInt32 id);
    ~XIconPreview() override;

    // Draw ('cntl' 4) is drawn here; nothing else is handled.
    bool HandleEvent(EventRef event) override;
    virtual void PostConstructor() {}

    void SetEaselSize(float width, float height);
    void SetPageImage(plat::CGImageRef image);
    void SetPhotoImage(plat::CGImageRef image);
    void SetPageImageURL(CFURLRef url);
    void SetPhotoURL(CFURLRef url);
    // Nothing for an empty path.
    void SetPageImagePath(const std::string& path);
    void SetShowPageImage(bool show);
    void SetPreviewOn(bool on);
    void SetImportHow(SInt32 mode);
    void Invalidate(bool invalidate);
    void Draw(plat::GraphicsPort* port);

    bool GetPreviewOn() const { return mPreviewOn; }
    bool GetShowPageImage() const { return mShowPage; }
    SInt32 GetImportHow() const { return mImportHow; }
    const plat::CGImageRef& GetPhotoImage() const { return mPhoto; }
    const plat::CGImageRef& GetPageImage() const { return mPageImage; }

    // Where the photo lies in a box of W x H (y growing downwards) for a
    // page of the easel's size; for mode 4 the first tile and the steps.
    struct Placement {
        plat::CGRect rect;  // made integral
        bool tiled = false;
        plat::CGSize tile;  // one tile's size
        plat::CGSize step;  // from one tile to the next
    };
    static Placement PlacePhoto(SInt32 mode, double boxWidth, double boxHeight, float easelWidth,
                                float easelHeight, int photoWidth, int photoHeight);

  private:
    plat::CGImageRef Load(const CFURLRef& url) const;

    float mEaselWidth = 1, mEaselHeight = 1;
    plat::CGImageRef mPageImage;
    plat::CGImageRef mPhoto;
    SInt32 mImportHow = 3;
    bool mPreviewOn = false;
    bool mShowPage = true;
    CFURLRef mPageImageURL;
    CFURLRef mPhotoURL;
};
