#pragma once
// The progress dialog that copies a folder tree (the program's libraries
// off its disc) on a worker thread and shows the copy item by item; it
// blocks until the copy ends. A copy cannot be stopped, so the dialog has
// no Cancel button.

#include "shell/progress/VDCopyJob.h"
#include "shell/progress/VDriverProgressDialog.h"

namespace Pictorion {

class VDCopyFilesProgress : public VDriverProgressDialog {
  public:
    VDCopyFilesProgress(int16_t pictureID, bool cancel, bool labelAsTitle);
    ~VDCopyFilesProgress() override;

    // The tree to copy and the folder it goes into: counts the items inside
    // the source and makes that the bar's maximum. -50 when either is
    // missing, else the count's status (the maximum then stays).
    int32_t SetFiles(const fileSpec& source, const fileSpec& destination);
    // The copy's name in the destination (none: the source's own).
    void SetCopyName(const char* name) { job_.name = name ? name : ""; }
    // Stores a non-zero value (nothing reads it).
    void SetOption(int16_t value) {
        if (value) option_ = value;
    }
    int16_t Option() const { return option_; }

    // Runs the copy: the worker copies while the window waits, the bar
    // rising by one for each item, the spinner turning, until the copy has
    // ended. A failed copy marks the dialog cancelled. The job's status is
    // the outcome.
    int16_t RunModal() override;
    // `not!` does nothing: a copy cannot be cancelled.
    OSStatus HandleCommand(uint32_t commandID) override;

    VDCopyJob& Job() { return job_; }

  private:
    void RaiseBar();

    VDCopyJob job_;
    int16_t option_ = 1;
};

} // namespace Pictorion
