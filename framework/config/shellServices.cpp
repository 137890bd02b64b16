/*
 * Keeps one pointer to the shell's services and answers from it, or with the built-in file type
 * while it is null.
 */
#include "framework/config/shellServices.h"

namespace Pictorion {

namespace {
RShellServices* installed = nullptr;
}

RShellServices* SetShellServices(RShellServices* services) {
    RShellServices* previous = installed;
    installed = services;
    return previous;
}

uint32_t GetProjectFileType() {
    return installed ? installed->GetProjectFileType() : kDefaultProjectFileType;
}

} // namespace Pictorion
