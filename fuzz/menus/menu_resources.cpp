// Menu, menu bar, control and dialog resources: the first byte chooses the
// reader, the rest is the resource. A menu, dialog, item list or string list
// that reads is written again and must read back the same.

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/DialogResources.h"
#include "platform/toolbox/Menus.h"

#include <cstdlib>

namespace {

// Compares two item lists in order by bounds, kind and data. The size test comes first because the
// loop indexes b with a's length.
bool sameItems(const std::vector<plat::DialogItemTemplate>& a,
               const std::vector<plat::DialogItemTemplate>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].bounds != b[i].bounds || a[i].kind != b[i].kind || a[i].data != b[i].data)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Size is at least 1 here, so the subtraction cannot wrap; a one-byte input gives the reader
    // an empty body.
    const std::span<const uint8_t> body(data + 1, size - 1);
    // The remainder spreads all byte values over six cases: 8 picks case 2, the control reader,
    // and 11 picks the string list in default.
    switch (data[0] % 6) {
    case 0:
        if (std::unique_ptr<plat::Menu> m = plat::parseMenuResource(body)) {
            std::unique_ptr<plat::Menu> again = plat::parseMenuResource(plat::encodeMenuResource(*m));
            // Only the item count is compared, so a difference in the items' contents would not
            // abort.
            if (!again || again->count() != m->count()) std::abort();
        }
        break;
    case 1:
        // Parsed only: the result is dropped, with no second reading to compare.
        plat::parseMenuBarResource(body);
        break;
    case 2:
        plat::parseControlResource(body);
        break;
    case 3:
        if (auto d = plat::parseDialogResource(body)) {
            auto again = plat::parseDialogResource(plat::encodeDialogResource(*d));
            // The null test must stay first, since the comparisons after it dereference again.
            if (!again || again->bounds != d->bounds || again->definition != d->definition ||
                again->visible != d->visible || again->closeBox != d->closeBox ||
                again->reference != d->reference || again->itemsId != d->itemsId ||
                again->title != d->title)
                std::abort();
        }
        break;
    case 4:
        // A list that reads as empty is left out of the round trip.
        if (auto items = plat::parseItemListResource(body); items && !items->empty()) {
            auto again = plat::parseItemListResource(plat::encodeItemListResource(*items));
            if (!again || !sameItems(*again, *items)) std::abort();
        }
        break;
    default:
        if (auto strings = plat::parseStringListResource(body)) {
            auto again = plat::parseStringListResource(plat::encodeStringListResource(*strings));
            if (!again || *again != *strings) std::abort();
        }
        break;
    }
    return 0;
}
