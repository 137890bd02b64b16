/*
 * Holds the pointer to the resource source in use, null until one is set; it is never deleted
 * here.
 */
#include "platform/toolbox/Resources.h"

namespace plat {
namespace {
const ResourceSource* installed = nullptr;
}
const ResourceSource* resourceSource() {
    return installed;
}
void setResourceSource(const ResourceSource* source) {
    installed = source;
}
} // namespace plat
