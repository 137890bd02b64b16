/*
 * Holds one global pointer to the portfolio, which it does not own; installing answers the
 * previous one.
 */
#include "documents/users/CurrentUser.h"

#include <utility>

namespace Pictorion {

namespace {
RCurrentUser* gCurrentUser = nullptr;
} // namespace

RCurrentUser* SetCurrentUser(RCurrentUser* user) {
    return std::exchange(gCurrentUser, user);
}

RCurrentUser* GetCurrentUser() {
    return gCurrentUser;
}

} // namespace Pictorion
