#pragma once
// What the folder layout and the screens ask of the Open Recent menu: to
// forget a deleted user's lists and a deleted document, and to list a
// document opened or saved. The menu installs itself; tests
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
    // A document just opened or saved goes to the top of the current list.
    virtual void AddDocument(const fileSpec& /*file*/) {}
};

// The previous one.
RRecentDocuments* SetRecentDocuments(RRecentDocuments* recent);
RRecentDocuments* GetRecentDocuments();

} // namespace Pictorion
