// The bundle's entry: the framework calls it once when it loads the bundle.
#include "plugins/tunepane/Tunepane.h"

extern "C" __attribute__((visibility("default"))) int
AlbumportRegisterPanels(iAppsPanelRegistry* registry, uint32_t abi) {
    return TunepaneRegisterPanels(registry, abi);
}
