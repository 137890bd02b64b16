#include "platform/toolbox/System.h"
#include "platform/toolbox/EventManager.h"

namespace plat {

OSStatus gestalt(uint32_t selector, int32_t* response) {
    if (!response) return kParamErr;
    switch (selector) {
    case osType("sysv"):
        *response = kSystemVersion;
        return kNoErr;
    case osType("proc"):
        *response = 5;
        return kNoErr; // newest processor class
    case osType("mach"):
        *response = 406;
        return kNoErr; // a desktop machine
    case osType("mmu "):
        *response = 3;
        return kNoErr;
    case osType("addr"):
        *response = 7;
        return kNoErr; // 32-bit clean addressing
    case osType("vm  "):
        *response = 1;
        return kNoErr;
    case osType("appr"):
        *response = 1;
        return kNoErr; // the theme draws windows and controls
    case osType("apvr"):
        *response = 0x0110;
        return kNoErr;
    case osType("dply"):
        *response = 1;
        return kNoErr; // the display modes of the virtual screen
    case osType("qtim"):
        *response = kMovieLayerVersion;
        return kNoErr;
    case osType("thds"):
        *response = 1;
        return kNoErr; // threads present
    default:
        return kGestaltUndefinedSelector;
    }
}

void beep() {
    events().beep();
}

} // namespace plat
