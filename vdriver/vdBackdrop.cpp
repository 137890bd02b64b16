// Drawing the stage's backdrop: one bitmap at the layout's corner, a
// screen's bitmap centred on the stage, or a random mosaic of its tiles
// when the display is larger than the layout.

#include "framework/bitmaps/bmDraw.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/graphics/InterfaceServices.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <vector>

namespace {

// A decoded 'tBMP' for drawing; released when it goes.
struct Bitmap {
    resObject cache;
    const uint8_t* record = nullptr;
    bmHeader header;
    // A null record is the one sign of failure: no data, less than a header, a failed lock or a
    // zero side. Ruling out zero sides also keeps drawMosaic from dividing by zero.
    explicit Bitmap(int16_t id) {
        memObject* data = vdGetBitmap(&cache, id);
        if (!data || memGetHandleSize(data) < bmHeaderSize) return;
        record = static_cast<const uint8_t*>(memLockHandle(data));
        if (record) header = bmReadHeader(record);
        if (header.width == 0 || header.height == 0) record = nullptr;
    }
    ~Bitmap() { vdResRelease(&cache); }
    // Copies are barred because each would release the same resource; drawMosaic keeps its tiles
    // behind unique_ptr for that reason.
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
};

void drawMosaic(int16_t first, const dcRect& display) {
    std::vector<std::unique_ptr<Bitmap>> tiles;
    // Tiles have consecutive ids, and the first missing or unusable one ends the set.
    for (int16_t id = first; vdHasBitmap(id); ++id) {
        auto tile = std::make_unique<Bitmap>(id);
        if (!tile->record) break;
        tiles.push_back(std::move(tile));
    }
    if (tiles.empty()) return;
    // The first tile's size sets the grid for all of them.
    const int w = tiles[0]->header.width, h = tiles[0]->header.height;
    // Rounded up so the grid covers the display: 1000 pixels with tiles 300 wide give (1000 + 299)
    // / 300 = 4 columns.
    const int columns = (display.right - display.left + w - 1) / w;
    const int rows = (display.bottom - display.top + h - 1) / h;
    if (columns <= 0 || rows <= 0) return;
    std::vector<int> cell(size_t(columns) * rows, -1);
    // Each tile once at a random free cell, never in the last row or
    // column; the cells left over get random drawn tiles.
    const int inner = (columns - 1) * (rows - 1);
    for (size_t t = 0; t < tiles.size() && int(t) < inner; ++t) {
        // Picks among the inner cells still free. With 6 inner cells and t = 2, four are left and
        // pick is 0 to 3; the scan below counts it down over free cells only, so no tile
        // overwrites another.
        int pick = RandomInRange(0, inner - 1 - int(t));
        for (int c = 0; c < columns * rows; ++c) {
            if (c % columns == columns - 1 || c / columns == rows - 1 || cell[size_t(c)] >= 0)
                continue;
            if (pick-- == 0) {
                cell[size_t(c)] = int(t);
                break;
            }
        }
    }
    for (int c = 0; c < columns * rows; ++c) {
        int t = cell[size_t(c)];
        // Tiles that found no inner cell can still turn up here.
        if (t < 0) t = RandomInRange(0, int(tiles.size()) - 1);
        dcDrawBitmap(tiles[size_t(t)]->record, int16_t(display.left + (c % columns) * w),
                     int16_t(display.top + (c / columns) * h), 0);
    }
}

} // namespace

// A non-zero screenId takes precedence over bitmapId. The port that was current is set again at
// the end, with 0 standing in when there was none.
void vdDrawBackdrop(int16_t bitmapId, int16_t screenId) {
    vdState* s = vdGetState();
    if (!s || !s->backdropPort) return;
    const int32_t previous = dcSetPort(s->backdropPort);
    const Pictorion::RDriverLayout& layout = Pictorion::GetDriverLayout();
    if (screenId) {
        const dcRect& d = layout.displayRect;
        const dcRect& l = layout.layoutRect;
        const bool larger =
            (d.right - d.left) > (l.right - l.left) || (d.bottom - d.top) > (l.bottom - l.top);
        // A bitmap at the next id marks the screen as a tile set; the mosaic is used only if the
        // display also exceeds the layout in width or height.
        if (vdHasBitmap(int16_t(screenId + 1)) && larger) {
            drawMosaic(screenId, d);
        } else if (Bitmap b(screenId); b.record) {
            const dcRect& st = s->stageRect;
            // Centres on the stage: from 0 to 640 with a bitmap 600 wide, x is (0 + 640 - 600) / 2
            // = 20.
            const int x = (st.left + st.right - b.header.width) / 2;
            const int y = (st.top + st.bottom - b.header.height) / 2;
            dcDrawBitmap(b.record, int16_t(x), int16_t(y), 0);
        }
    } else if (Bitmap b(bitmapId); b.record) {
        dcDrawBitmap(b.record, layout.layoutRect.left, layout.layoutRect.top, 8);
    }
    dcSetPort(previous > 0 ? uint16_t(previous) : 0);
}
