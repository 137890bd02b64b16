#include "flash/swf/host.h"

#include <new>

namespace swf {

i_host** hostCell() {
    // Allocated on first use and never freed, so that it outlives every
    // static object that might still ask for it.
    static i_host** cell = new i_host*(nullptr);
    return cell;
}

void setHost(i_host* host) {
    *hostCell() = host;
    if (host) host->addRef();
}

i_jpeg* hostJpeg() { return queryInterface<i_jpeg>(*hostCell()); }

} // namespace swf
