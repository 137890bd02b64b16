// The builder's File > Print… and Page Setup…: the slide show's slides
// through the run's print settings, laid out as the child chooses in the
// print dialog's pane.

#include "slideshow/builder/RPicker.h"

#include "documents/pages/PageHandles.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pictures/PictureRecords.h"
#include "documents/prefs/RUserFile.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcColor.h"
#include "framework/graphics/ports.h"
#include "framework/global/globals.h"
#include "framework/memory/memory.h"
#include "interface/scrollers/RBMOBitmapScroller.h"
#include "paintzone/print/PrintSettingsStore.h"
#include "paintzone/print/RPrintJob.h"
#include "platform/core/Log.h"
#include "vdriver/ShellServices.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {

// Each slide's whole picture decoded over the canvas rectangle of a port of
// its own; a place without a picture prints nothing.
class SlideShowPrintSource final : public RPrintSource {
  public:
    SlideShowPrintSource(RDocument* document, int32_t firstVisible)
        : document_(document), firstVisible_(firstVisible) {}
    ~SlideShowPrintSource() override { release(); }

    // A source without a document, or with a show that has no name, gives the print job the
    // localized default file name.
    std::string JobName() override {
        std::string name = document_ ? document_->GetName() : std::string();
        if (name.empty()) {
            tString untitled;
            GetLocalizedString(untitled, "NavigationStrings", "defaultFileName");
            name = untitled.cString();
        }
        return name;
    }
    // The source holds at most one port. The last page's port is let go before another is made, so
    // the id handed out here holds only until the next RenderPage, Finished or the source's end.
    // An early false leaves port_ at 0.
    bool RenderPage(uint16_t page, uint16_t* port, dcRect* canvas) override {
        release();
        if (!document_) return false;
        // The placeholder (no slide at the number) prints nothing.
        const RDocument::SlideEntry* entry = document_->FindSlide(int16_t(page));
        if (!document_->GetSlidePage(int16_t(page)).HasPicture() || !entry) return false;
        RPage picture(entry->file, nullptr, int16_t(page), entry->settings, false, 0);
        RPageData* data = picture.GetPageData();
        memObject* record = nullptr;
        if (!data || data->GetPictureHandle(&record, 1) != 0 || !record) return false;
        canvas_ = GetAppCanvasRect();
        port_ = NewOffscreenPortForRect(canvas_, 32, nullptr, 0);
        // The bytes point into the record's own memory, so the record is freed only after the
        // decoding below.
        const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(record));
        const uint32_t size = memGetHandleSize(record);
        // A record shorter than a bitmap header leaves this rectangle empty. Otherwise it spans
        // the whole picture: a header of 640 by 480 gives {0, 0, 640, 480}.
        dcRect source{};
        if (bytes && size >= bmHeaderSize) {
            const bmHeader h = bmReadHeader(bytes);
            source = {0, 0, int16_t(h.width), int16_t(h.height)};
        }
        if (port_) {
            // The fill draws into the current port, so the port that was current is put back
            // straight after it. The white ground shows wherever the picture does not cover the
            // canvas.
            const uint16_t previous = dcGetPort();
            dcSetPort(port_);
            dcFillRect(canvas_, dcColorFromRGB(255, 255, 255), 0);
            dcSetPort(previous);
            if (memObject* left = DecodeImageRecordToPort(bytes, size, port_, canvas_, source))
                memFreeHandle(left);
        }
        memFreeHandle(record);
        *port = port_;
        *canvas = canvas_;
        return port_ != 0;
    }
    int32_t FirstVisibleSlide() override { return firstVisible_; }
    void Finished(const std::string& jobName, int32_t result) override {
        release();
        vdInvalidateRect(GetAppCanvasRect());
        vdScreenUpdate(true);
        plat::logf(plat::LogLevel::Info, "builder: printed %s (%d)", jobName.c_str(), int(result));
    }

  private:
    // Can be called any number of times: port_ goes back to 0, so the same port is not disposed of
    // twice.
    void release() {
        if (port_) DisposeLockedPort(port_);
        port_ = 0;
    }
    RDocument* document_;
    int32_t firstVisible_;
    uint16_t port_ = 0;
    dcRect canvas_{};
};

} // namespace

// The source lives on this stack frame and borrows the document, so it serves only while the
// store's Print runs. The store is given the current user first, as in PageSetup.
int16_t RPicker::Print() {
    PrintSettingsStore& store = PrintSettingsStore::Get();
    store.SetUser(RUserFile::CopyCurrentUserKey());
    // Without a strip the first visible slide is given as 0.
    SlideShowPrintSource source(Document(), strip_ ? strip_->Page().top : 0);
    return store.Print(kPrintModeSlideShows, source);
}

int16_t RPicker::PageSetup() {
    PrintSettingsStore& store = PrintSettingsStore::Get();
    store.SetUser(RUserFile::CopyCurrentUserKey());
    return store.PageSetup();
}

} // namespace Pictorion
