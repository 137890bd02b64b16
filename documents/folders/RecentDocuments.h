#pragma once
// What the folder layout asks of the Open Recent menu: to forget a deleted
// user's lists and a deleted document. The menu installs itself; tests
// install a double.

class fileSpec;

namespace Pictorion {

class RRecentDocuments {
  public:
    virtual ~RRecentDocuments() = default;
    // Removes the user's "Recent Pages" and "Recent Slide Shows".
    virtual void RemoveUser(const char* userName) = 0;
    // Removes a deleted document from the current user's lists.
    virtual void RemoveDocument(const fileSpec& /*file*/) {}
};

// The previous one.
RRecentDocuments* SetRecentDocuments(RRecentDocuments* recent);
RRecentDocuments* GetRecentDocuments();

} // namespace Pictorion
