#include "documents/users/CurrentUser.h"

namespace Pictorion {

namespace {
RCurrentUser* gCurrentUser = nullptr;
} // namespace

RCurrentUser* SetCurrentUser(RCurrentUser* user) {
    RCurrentUser* previous = gCurrentUser;
    gCurrentUser = user;
    return previous;
}

RCurrentUser* GetCurrentUser() {
    return gCurrentUser;
}

} // namespace Pictorion
