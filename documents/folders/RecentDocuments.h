#pragma once
// What the folder layout asks of the Open Recent menu: to forget a deleted
// user's lists. The menu installs itself; tests install a double.

namespace Pictorion {

class RRecentDocuments {
  public:
    virtual ~RRecentDocuments() = default;
    // Removes the user's "Recent Pages" and "Recent Slide Shows".
    virtual void RemoveUser(const char* userName) = 0;
};

// The previous one.
RRecentDocuments* SetRecentDocuments(RRecentDocuments* recent);
RRecentDocuments* GetRecentDocuments();

} // namespace Pictorion
