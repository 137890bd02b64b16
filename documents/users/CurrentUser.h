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
    // The user's preferences key: MakeUserKey of the name GetUserName
    // answers, so that it is the new user's key already while the folder
    // layout is told of a change of user. Empty without a user.
    virtual std::string GetUserKey() const = 0;
    // True when the portfolio lists the slide show at that path.
    virtual bool ContainsDocument(const std::string& path) const = 0;
};

// The previous portfolio.
RCurrentUser* SetCurrentUser(RCurrentUser* user);
// The portfolio, or null.
RCurrentUser* GetCurrentUser();

} // namespace Pictorion
