#pragma once
// Presenting an error from a modal controller. The error is shown as the
// program's alert; when the presentation is aborted because the program
// came back to the front with another window key, it is shown again, so
// the user always sees it to the end.

#include <string>

class RCocoaWindowController;

struct RCocoaError {
    std::string description;        // UTF-8
    std::string recoverySuggestion; // UTF-8, may be empty
};

// One presentation of an error.
class RCocoaErrorPresenter {
  public:
    virtual ~RCocoaErrorPresenter() = default;
    // Shows the error; true when it was recovered from. Sets *interrupted
    // when the presentation was aborted before the user answered.
    virtual bool present(RCocoaWindowController& controller, const RCocoaError& error,
                         bool* interrupted) = 0;
};

// Installs the presenter (none: the program's alert); the previous one.
RCocoaErrorPresenter* RCocoaSetErrorPresenter(RCocoaErrorPresenter* presenter);

// Presents the error, again after each interrupted presentation; the last
// presentation's answer.
bool RCocoaPresentError(RCocoaWindowController& controller, const RCocoaError& error);
