/*
 * Holds two pieces of global state: the installed menu services, with defaults that do nothing
 * behind them, and a table from each menu to the head window of its sharing chain.
 */
#include "framework/windows/wkxMenuServices.h"

#include <map>

namespace {
wkxMenuServices* installed = nullptr;
std::map<const wkxMenu*, wkxWindow*>& heads() {
    static std::map<const wkxMenu*, wkxWindow*> table;
    return table;
}
} // namespace

wkxMenuServices& wkxGetMenuServices() {
    static wkxMenuServices defaults;
    return installed ? *installed : defaults;
}

void wkxSetMenuServices(wkxMenuServices* services) {
    installed = services;
}

wkxWindow* wkxMenuSharingHead(const wkxMenu* menu) {
    auto it = heads().find(menu);
    return it == heads().end() ? nullptr : it->second;
}

void wkxSetMenuSharingHead(const wkxMenu* menu, wkxWindow* head) {
    if (!menu) return;
    if (head) {
        heads()[menu] = head;
    } else {
        // A null head drops the entry, so the table stores no null windows.
        heads().erase(menu);
    }
}
