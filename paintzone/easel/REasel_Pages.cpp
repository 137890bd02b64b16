// The easel's pictures: saving the current page in place, opening a
// picture file as the current page, and whether the page has changes.

#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/REasel.h"

#include "documents/pages/RPage.h"
#include "platform/core/Log.h"

namespace Pictorion {

bool REasel::IsPageModified() const {
    RPage* page = PaintZoneCurrentPage();
    RPageData* data = page ? page->GetPageData() : nullptr;
    return data && data->IsModified() != 0;
}

int32_t REasel::SaveCurrentPage() {
    RPage* page = PaintZoneCurrentPage();
    if (!page) return 0;
    plat::logf(plat::LogLevel::Error, "easel: pictures cannot be saved yet");
    PaintZoneReportFileError(10300, 0);
    return 10300;
}

int16_t REasel::OpenFile(const fileSpec& file) {
    plat::logf(plat::LogLevel::Error, "easel: pictures cannot be opened yet (%s)", file.path());
    return 1;
}

} // namespace Pictorion
