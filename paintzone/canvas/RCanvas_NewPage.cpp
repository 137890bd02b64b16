// The canvas's messages: a new picture.

#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvas.h"
#include "paintzone/easel/REasel.h"

#include "documents/DocumentServices.h"
#include "documents/clipboard/ClipList.h"
#include "documents/pages/RPage.h"
#include "platform/core/Log.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

// The old page's panel, floating clip, non-bitmap clips and undo manager are dealt with before the
// new page is asked for, so they are gone even if none can be made. The panel and hot spot come
// back either way.
void RCanvas::NewPicture(RMessage&) {
    DeactivateHotSpot();
    REasel* easel = dynamic_cast<REasel*>(PaintZoneCurrentModule());
    const int16_t hadFrames = easel ? easel->CloseCurrentPanel() : 0;
    // A floating clip is stamped where it lies before the page goes.
    EndCutAndMove();
    GetClipList().RemoveNonBitmapClips();
    if (RDocumentServices* documents = GetDocumentServices()) documents->PopUndoManager();
    RPaintZoneServices* services = GetPaintZoneServices();
    if (std::unique_ptr<RPage> page = services ? services->CreateUntitledPage() : nullptr) {
        RPage* shown = page.get();
        // The services take over the page here and the unique_ptr is left empty, which is why the
        // plain pointer was taken first for the redraw. Having a page also proves that services is
        // not null.
        services->SetCurrentPage(std::move(page));
        EraseCanvas();
        RedrawPage(shown, 1);
        vdInvalidateRect(mCanvasRect);
        plat::logf(plat::LogLevel::Info, "canvas: a new picture");
    } else {
        plat::logf(plat::LogLevel::Error, "canvas: no new picture could be made");
    }
    if (easel && hadFrames) easel->ReopenCurrentPanel();
    RefreshHotSpot();
}

} // namespace Pictorion
