/*
 * Feeds pictures to a cairo PDF surface whose output callback appends to a byte vector in Impl.
 * addPage() draws on the current cairo page but leaves it open; the next addPage() or finish()
 * emits it. The bytes are complete only after finish(), which releases the cairo objects, so the
 * finished flag turns away later calls.
 */
#include "platform/print/PdfWriter.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cstring>

namespace plat {

struct PdfWriter::Impl {
    std::vector<uint8_t> bytes;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    bool finished = false;

    // This body runs before the members are destroyed, so whatever cairo still writes while the
    // surface goes away lands in a live vector.
    ~Impl() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<Impl*>(closure);
        self->bytes.insert(self->bytes.end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    }
};

PdfWriter::PdfWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfWriter::~PdfWriter() = default;

std::unique_ptr<PdfWriter> PdfWriter::create(const std::string& title) {
    // The surface keeps impl.get() as its closure. Moving the unique_ptr into the writer leaves
    // the Impl at the same heap address, so the callback stays valid.
    auto impl = std::make_unique<Impl>();
    // The first page's size is set when it is added.
    impl->surface = cairo_pdf_surface_create_for_stream(&Impl::write, impl.get(), 1, 1);
    if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_pdf_surface_set_metadata(impl->surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(impl->surface, CAIRO_PDF_METADATA_CREATOR, "Daubery");
    impl->cr = cairo_create(impl->surface);
    if (cairo_status(impl->cr) != CAIRO_STATUS_SUCCESS) return nullptr;
    return std::unique_ptr<PdfWriter>(new PdfWriter(std::move(impl)));
}

Status PdfWriter::addPage(double sheetWidth, double sheetHeight, const Surface& picture,
                          RectD place) {
    // The size test is written as a negation so that NaN is refused too.
    if (impl_->finished || picture.depth() != 32 || !(sheetWidth >= 1 && sheetHeight >= 1))
        return kStatusParam;
    const int w = picture.width(), h = picture.height();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return kStatusMemory;
    }
    // Our pixels are A, R, G, B bytes; cairo's are native-endian 0xAARRGGBB
    // words, both premultiplied.
    cairo_surface_flush(image);
    uint8_t* dst = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = picture.row(y);
        auto* d = reinterpret_cast<uint32_t*>(dst + size_t(y) * stride);
        // Example: bytes 80 40 20 10 (hex) become the word 0x80402010, whatever the machine's byte
        // order.
        for (int x = 0; x < w; ++x, s += 4)
            d[x] = uint32_t(s[0]) << 24 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 8 | s[3];
    }
    cairo_surface_mark_dirty(image);

    // Emits the previous page first: cairo applies a new size to the current page and wants it set
    // before anything is drawn there.
    if (pages_ > 0) cairo_show_page(impl_->cr);
    cairo_pdf_surface_set_size(impl_->surface, sheetWidth, sheetHeight);
    cairo_save(impl_->cr);
    cairo_translate(impl_->cr, place.left, place.top);
    // One picture pixel becomes place.width() / w points wide: 2400 pixels over 576 points give a
    // scale of 0.24.
    cairo_scale(impl_->cr, place.width() / w, place.height() / h);
    cairo_set_source_surface(impl_->cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(impl_->cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(impl_->cr, 0, 0, w, h);
    cairo_fill(impl_->cr);
    cairo_restore(impl_->cr);
    // Drops our reference only; cairo holds its own for as long as it needs the pixels.
    cairo_surface_destroy(image);
    ++pages_;
    return cairo_status(impl_->cr) == CAIRO_STATUS_SUCCESS ? kStatusOK : kStatusIO;
}

Status PdfWriter::finish(std::vector<uint8_t>* bytes) {
    if (impl_->finished) return kStatusParam;
    impl_->finished = true;
    if (pages_ > 0) cairo_show_page(impl_->cr);
    cairo_destroy(impl_->cr);
    impl_->cr = nullptr;
    // Finishing makes cairo write the rest of the document through the callback, so the bytes may
    // be taken only after this, and the status read before the surface is released.
    cairo_surface_finish(impl_->surface);
    const bool ok = cairo_surface_status(impl_->surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(impl_->surface);
    impl_->surface = nullptr;
    if (!ok) return kStatusIO;
    if (bytes) *bytes = std::move(impl_->bytes);
    return kStatusOK;
}

} // namespace plat
