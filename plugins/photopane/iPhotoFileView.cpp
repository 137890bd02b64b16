/*
 * Shows an album's photos as a grid of thumbnails with names, drawn in two passes. The base
 * browser asks the data source for a count and opaque item pointers, and the renderer paints a
 * thumbnail from each pointer while the view notes which cells were drawn. Draw then goes over
 * those noted cells and sets the names on the port, using the same layout arithmetic as the
 * renderer so that picture and name stay apart. The album and its files are held as plain pointers
 * and are not owned here; with no album set, the grid is empty.
 */
#include "plugins/photopane/iPhotoFileView.h"

#include "plugins/photopane/PhotopaneDrawing.h"

#include "frameworks/albumport/XThumbnail.h"
#include "frameworks/albumport/XWindow.h"

#include "platform/text/Font.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/ThemeFonts.h"
#include "platform/toolbox/Theme.h"
#include "platform/toolbox/ThemeText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Leaves room around the picture for the selection frame, which reaches 3 units beyond it.
constexpr double kInset = 4;
constexpr int kTitleFont = int(plat::ThemeFont::SmallSystem);
constexpr int kSelectedTitleFont = int(plat::ThemeFont::SmallEmphasizedSystem);
constexpr plat::RGB kFocusColour{102, 196, 112};

// The pointer must have started as a File*, as GetIconAtIndex hands it out; a pointer to another
// type would not survive the cast back from void.
iAppsFileView::File* fileOf(const void* item) {
    return static_cast<iAppsFileView::File*>(const_cast<void*>(item));
}

// Tells a missing name from an empty one: has is false for a null file or null name, but true for
// an empty string. An empty name therefore still reserves its band in the cell, although Draw
// writes nothing there.
std::string nameOf(iAppsFileView::File* file, bool* has) {
    CFStringRef name = file ? file->GetDisplayName() : nullptr;
    *has = name != nullptr;
    return name ? name->utf8() : std::string();
}

} // namespace

// ---- the data source ----

int iPhotoFileView::privateDataSource::GetIconCount() {
    return mFileSource ? mFileSource->GetNumberOfFiles() : 0;
}

const void* iPhotoFileView::privateDataSource::GetIconAtIndex(int index) {
    return mFileSource ? static_cast<const void*>(mFileSource->GetFileAtIndex(index)) : nullptr;
}

// ---- the renderer ----

iPhotoFileView::privateRenderer::Layout
iPhotoFileView::privateRenderer::LayOut(const plat::CGRect& cell, bool hasTitle, int textHeight) {
    // Clamped at zero, so a cell smaller than two insets yields an empty area, not a negative
    // size.
    const plat::CGRect inner{{cell.origin.x + kInset, cell.origin.y + kInset},
                             {std::max(0.0, cell.size.width - 2 * kInset),
                              std::max(0.0, cell.size.height - 2 * kInset)}};
    Layout layout;
    layout.image = inner;
    layout.hasTitle = hasTitle;
    if (!hasTitle) return layout;
    // The band takes its height from the picture, up to all of it. For a 100 x 100 cell at the
    // origin and text 12 high, the inner area is 92 x 92 at (4, 4), the band is 16, the picture
    // area is 76 high, and the title starts at y 83 and ends at 99, inside the cell but 3 past the
    // inset.
    const double band = std::min(inner.size.height, double(textHeight + 4));
    layout.image.size.height = inner.size.height - band;
    layout.title = {{inner.origin.x, inner.origin.y + layout.image.size.height + 3},
                    {inner.size.width, band}};
    return layout;
}

plat::CGRect iPhotoFileView::privateRenderer::FitImage(const plat::CGRect& area, int width,
                                                       int height) {
    if (width <= 0 || height <= 0) return {};
    // The smaller ratio keeps the whole picture inside; small pictures are enlarged too. A 400 x
    // 300 picture in a 100 x 80 area at the origin gets s = 0.25, so 100 x 75 at y 2.5, which
    // rounds outwards to y 2 and height 76.
    const double s = std::min(area.size.width / width, area.size.height / height);
    const double w = width * s, h = height * s;
    return CGRectIntegral({{area.origin.x + (area.size.width - w) / 2,
                            area.origin.y + (area.size.height - h) / 2},
                           {w, h}});
}

plat::CGImageRef iPhotoFileView::privateRenderer::ThumbnailFor(iAppsFileView::File* file) {
    CFURLRef thumbURL = file ? file->GetThumbURL() : nullptr;
    if (!thumbURL) return nullptr;
    const std::string key = thumbURL->string();
    // A hit skips the age check below, so a thumbnail is compared with its photo only when it is
    // about to be loaded.
    if (auto found = mImages.find(key); found != mImages.end()) return found->second;
    // A shared thumbnail is made when it is missing or older than its photo.
    const std::string thumb = thumbURL->path();
    if (CFURLRef photo = file->GetFileURL(); photo && XThumbnail::IsSharedThumbnail(thumb) &&
                                             !XThumbnail::IsValidFor(thumb, photo->path()))
        XThumbnail::Make(photo->path(), thumb);
    // Counts attempts, including those that fail. Failures are not cached, so an unreadable
    // thumbnail adds one at each drawing.
    ++mLoads;
    plat::CGImageRef image = plat::loadImageFile(thumb, plat::CGImageAlphaInfo::PremultipliedFirst);
    if (!image) return nullptr; // tried again at the next drawing
    // mOrder holds the keys of mImages, each once, because a key is added only after a miss. Both
    // must change together, or the eviction would drop the wrong entry. Being used again does not
    // move a key back.
    if (mOrder.size() >= mCapacity) {
        mImages.erase(mOrder.front());
        mOrder.pop_front();
    }
    mImages.emplace(key, image);
    mOrder.push_back(key);
    return image;
}

void iPhotoFileView::privateRenderer::DrawIcon(plat::DrawContext& context, const plat::CGRect& cell,
                                               IconState state, const void* item) {
    iAppsFileView::File* file = fileOf(item);
    if (!file) return;
    plat::CGImageRef thumbnail = ThumbnailFor(file);
    bool hasTitle = false;
    nameOf(file, &hasTitle);
    const Layout layout = LayOut(cell, hasTitle, TitleHeight());
    // Without a thumbnail the cell gets no picture, frame or veil; its name is still drawn later
    // by Draw.
    if (!thumbnail) return;
    const plat::CGRect r = FitImage(layout.image, thumbnail->width, thumbnail->height);
    if (state == XIconBrowser::kIconSelected) {
        StCGStateSaver saved(context);
        context.setStrokeColor(kFocusColour.r / 255.0, kFocusColour.g / 255.0,
                               kFocusColour.b / 255.0, 1);
        context.setLineWidth(3);
        // The 3-wide stroke is centred on its path, so moving the path out by 1.5 puts its inner
        // edge on the picture's edge and covers none of the photo.
        context.strokeRect({{r.origin.x - 1.5, r.origin.y - 1.5}, {r.size.width + 3, r.size.height + 3}});
    }
    DrawImageFlipped(context, r, *thumbnail);
    if (state == XIconBrowser::kIconDisabled) {
        context.setFillColor(1, 1, 1, 0.5);
        context.fillRect(r);
    }
}

// ---- the view ----

iPhotoFileView::iPhotoFileView(XWindow* window, UInt32 signature, UInt32 id)
    : XIconBrowser(window, signature, id) {
    // Inside a constructor this virtual call reaches this class's version, never an override in a
    // class derived from it.
    PostConstructor();
}

iPhotoFileView::~iPhotoFileView() = default;

void iPhotoFileView::PostConstructor() {
    // Source, delegate and renderer are attached first, so that they are in place for whatever the
    // base's own step asks of them.
    AttachDataSource(&mSource);
    AttachDelegate(this);
    AttachRenderer(&mRenderer);
    XIconBrowser::PostConstructor();
    SetCommandID(plat::osType("ok  "));
    SetCommandTarget(&MacControl()->window()->target());
}

// Measured with the plain title font even for a selected cell, so choosing a photo does not shift
// its layout. Without a font it falls back to 12.
int iPhotoFileView::TitleHeight() {
    std::shared_ptr<plat::FontLibrary> library = plat::FontLibrary::shared();
    std::shared_ptr<plat::Font> font = library ? plat::themeFont(*library, kTitleFont) : nullptr;
    if (!font) return 12;
    return font->metrics().ascent + font->metrics().descent;
}

std::string iPhotoFileView::TruncateMiddle(const std::string& text, int width, int themeFont) {
    if (plat::themeTextWidth(text, themeFont) <= width) return text;
    // Whole characters from both ends around an ellipsis, the front one
    // first when they must differ.
    std::vector<size_t> starts;
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them leaves the offset at which
    // each character starts, so no cut can split one.
    for (size_t i = 0; i < text.size(); ++i)
        if ((uint8_t(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    const std::string ellipsis = "\xE2\x80\xA6";
    size_t keep = starts.size();
    while (keep > 0) {
        --keep;
        // One character fewer is kept each round, the odd one going to the front. For "abcdef",
        // keep 5 gives "abc…ef" and keep 4 gives "ab…ef"; keep 0 is the ellipsis alone.
        const size_t front = (keep + 1) / 2, back = keep / 2;
        const std::string head = text.substr(0, front < starts.size() ? starts[front] : text.size());
        const std::string tail = back == 0 ? std::string() : text.substr(starts[starts.size() - back]);
        const std::string cut = head + ellipsis + tail;
        if (plat::themeTextWidth(cut, themeFont) <= width) return cut;
    }
    return plat::themeTextWidth(ellipsis, themeFont) <= width ? ellipsis : std::string();
}

void iPhotoFileView::DrawIconCell(plat::DrawContext& context, const plat::CGRect& cell, int index) {
    XIconBrowser::DrawIconCell(context, cell, index);
    mDrawnCells.push_back(index);
}

void iPhotoFileView::Draw(plat::GraphicsPort* given) {
    // Emptied before the base draws, since DrawIconCell refills it during that call; otherwise the
    // names of earlier drawings would be set again.
    mDrawnCells.clear();
    XIconBrowser::Draw(given);
    // The names go on the port once the pictures are on it.
    plat::GraphicsPort& port = given ? *given : MacControl()->window()->port();
    StClipSaver clip(port);
    // Keeps the names of partly scrolled cells from running outside the items' area; the saver
    // restores the clip on return.
    IntersectClipRect(port, RectFromCGRect(GetItemsRect()));
    const plat::CGRect items = GetItemsRect();
    // At least 1, as the index is divided by it below.
    const int perRow = std::max<int>(1, GetItemsPerRow());
    const int textHeight = TitleHeight();
    for (int index : mDrawnCells) {
        auto* file = static_cast<iAppsFileView::File*>(mSource.mFileSource
                                                           ? mSource.mFileSource->GetFileAtIndex(index)
                                                           : nullptr);
        bool hasTitle = false;
        const std::string name = nameOf(file, &hasTitle);
        if (!hasTitle || name.empty()) continue;
        // Index 7 with 3 per row is column 1, row 2. With 100 x 100 cells and a document origin of
        // y -50, the cell lies at (100, 150) from the items' corner.
        const plat::CGRect cell{{items.origin.x + (index % perRow) * double(GetCellWidth()),
                                 items.origin.y + GetDocumentRect().origin.y +
                                     (index / perRow) * double(GetCellHeight())},
                                {GetCellWidth(), GetCellHeight()}};
        const plat::Rect whole = RectFromCGRect(cell);
        const plat::CGRect local{{double(whole.left), double(whole.top)},
                                 {double(whole.width()), double(whole.height())}};
        const privateRenderer::Layout layout = privateRenderer::LayOut(local, true, textHeight);
        const bool selected = index == GetCurrentIndex();
        const bool enabled = IsIconEnabled(index);
        const int font = selected ? kSelectedTitleFont : kTitleFont;
        const std::string shown = TruncateMiddle(name, int(layout.title.size.width), font);
        const plat::RGB ink = enabled && MacControl()->isActive() ? plat::RGB{0, 0, 0}
                                                                   : plat::theme::kControlTextDisabled;
        plat::drawThemeLine(port, RectFromCGRect(layout.title), shown, ink, font,
                            plat::ThemeTextAlign::Center);
    }
}

iAppsFileView::FileHandle iPhotoFileView::CopySelectedFiles() {
    // The caller owns the returned list but not the files in it. No choice or no album gives null,
    // not an empty list.
    if (!HasCurrentIndex() || !mSource.mFileSource) return nullptr;
    File* file = mSource.mFileSource->GetFileAtIndex(GetCurrentIndex());
    return std::make_unique<std::vector<File*>>(std::vector<File*>{file});
}

iAppsFileView::FileHandle iPhotoFileView::CopyAllFiles() {
    const int count = mSource.mFileSource ? mSource.mFileSource->GetNumberOfFiles() : 0;
    if (count <= 0) return nullptr;
    auto files = std::make_unique<std::vector<File*>>();
    for (int i = 0; i < count; ++i) files->push_back(mSource.mFileSource->GetFileAtIndex(i));
    return files;
}

void iPhotoFileView::ReloadData() {
    ReloadIcons();
    InvalidateRect(GetItemsRect(), true);
    SetCurrentIndex(-2);
}

void iPhotoFileView::SetAllowsEmptySelection(bool allow) {
    XIconBrowser::SetAllowsEmptySelection(allow);
    SetCurrentIndex(-2);
}

void iPhotoFileView::SetDataSource(iAppsFileView::DataSource* source) {
    // Setting the same album again does nothing; a caller whose album has changed its contents
    // needs ReloadData.
    if (source == mSource.mFileSource) return;
    mSource.mFileSource = source;
    ReloadData();
    // Listeners are told even when nothing was chosen, because the files behind any choice are now
    // different.
    IconSelectionDidChange();
}

CFURLRef iPhotoFileView::GetSelectedFileURL() {
    if (!HasCurrentIndex() || !mSource.mFileSource) return nullptr;
    File* file = mSource.mFileSource->GetFileAtIndex(GetCurrentIndex());
    return file ? file->GetFileURL() : nullptr;
}

bool iPhotoFileView::IsIconEnabled(int index) {
    if (!mSource.mFileSource) return false;
    File* file = mSource.mFileSource->GetFileAtIndex(index);
    // IsFileEnabled is asked only about a file that exists and can be reached.
    return file && file->HasAccessibleURL() && IsFileEnabled(file);
}
