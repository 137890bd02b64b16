/*
 * Passes the delegate to its holder, and ends a sheet with -2 on hiding so that the next showing
 * restores it once.
 */
#include "plugins/prefdeck/UPPanelBase.h"

void UPPanelBase::setPanelOptions(plat::ValueRef) {}

void UPPanelBase::setDelegate(UPPanelDelegate* delegate) {
    delegate_.set(delegate);
}

void UPPanelBase::showWindow() {
    orderWindowFront();
    if (sheetWasPresent_) {
        restoreSheet();
        sheetWasPresent_ = false;
    }
}

void UPPanelBase::hideWindow() {
    // Asked first, because ending the sheet changes the answer.
    const bool sheet = hasAttachedSheet();
    if (sheet) endAttachedSheet(-2);
    sheetWasPresent_ = sheet;
    orderWindowOut();
}
