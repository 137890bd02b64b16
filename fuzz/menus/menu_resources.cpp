// Menu, menu bar and control resources: the first byte chooses the reader,
// the rest is the resource. A menu that reads is written again and must
// read back the same.

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> body(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        if (std::unique_ptr<plat::Menu> m = plat::parseMenuResource(body)) {
            std::unique_ptr<plat::Menu> again = plat::parseMenuResource(plat::encodeMenuResource(*m));
            if (!again || again->count() != m->count()) std::abort();
        }
        break;
    case 1:
        plat::parseMenuBarResource(body);
        break;
    default:
        plat::parseControlResource(body);
        break;
    }
    return 0;
}
