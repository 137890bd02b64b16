#pragma once
// A portfolio double: the test names the logged-in user (none while the name
// is empty) and the slide shows the portfolio lists.

#include "documents/users/CurrentUser.h"
#include "documents/users/UserNames.h"

#include <set>
#include <string>

class FakeUser : public Pictorion::RCurrentUser {
  public:
    std::string GetUserName() const override { return name; }
    std::string GetUserKey() const override { return Pictorion::MakeUserKey(name); }
    bool ContainsDocument(const std::string& path) const override {
        return documents.count(path) != 0;
    }
    std::string name;
    std::set<std::string> documents;
};
