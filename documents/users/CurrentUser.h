#pragma once
// Who is logged in, as the preferences and the folder layout ask the user's
// portfolio. The portfolio installs itself; tests install a double. Without
// one there is no portfolio and no user.

#include <string>

namespace Pictorion {

class RCurrentUser {
  public:
    virtual ~RCurrentUser() = default;
    // The user's name as typed; empty while no one is logged in.
    virtual std::string GetUserName() const = 0;
    // The user's preferences key (MakeUserKey of the name); empty without a
    // user.
    virtual std::string GetUserKey() const = 0;
    // True when the portfolio lists the slide show at that path.
    virtual bool ContainsDocument(const std::string& path) const = 0;
};

// The previous portfolio.
RCurrentUser* SetCurrentUser(RCurrentUser* user);
// The portfolio, or null.
RCurrentUser* GetCurrentUser();

} // namespace Pictorion
