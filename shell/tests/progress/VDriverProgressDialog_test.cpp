// The progress dialogs: the window and its controls from the description,
// what a progress step takes of the pending input, Cancel, the two
// callbacks with their one current dialog, and the copy dialog's bar over
// a real folder tree and a failing copy.

#include "shell/tests/AlertFixture.h"

#include "shell/progress/VDCopyFilesProgress.h"
#include "shell/progress/VDriverProgressDialog.h"

#include "framework/tests/files/TempTree.h"
#include "frameworks/widgetry/StaticText.h"
#include "platform/hitoolbox/CustomControls.h"

#include <string>

namespace Pictorion::testing {
namespace {

constexpr int32_t kFixedHalf = 0x8000;   // 0.5 in 16.16
// As a percentage 0x5555 * 100 / 0x10000 is 33.3, which the dialog gives as 33.
constexpr int32_t kFixedThird = 0x5555;  // a little under 1/3

// Adds the progress dialog's images to the alert fixture's resources and makes sure no current
// dialog outlives a test.
struct Progress : AlertFixture {
    void SetUp() override {
        AlertFixture::SetUp();
        const fs::path built = fs::path(DAUBERY_BUNDLE) / "Contents/Resources/AlertBgImages";
        fs::copy(built / "ProgressIndicatorDlg", resources / "AlertBgImages/ProgressIndicatorDlg",
                 fs::copy_options::recursive);
    }
    void TearDown() override {
        // Request 4 closes the current dialog, which is kept outside the fixture. Without this, a
        // test stopped by a failed assertion would leave its dialog up for the next one.
        VDriverExportProgress(nullptr, 0, nullptr, nullptr, 4, 0, nullptr);
        AlertFixture::TearDown();
    }
    // A mouse-down waiting in the queue, outside every window.
    void pendingClick() {
        plat::EventRecord r{};
        r.what = plat::kMouseDown;
        r.where = {590, 790};
        plat::events().postRecord(r);
    }
    static size_t pending() { return plat::events().pendingCount(); }
};

TEST_F(Progress, TheWindowHasItsTitleBarSpinnerAndCancelByChoice) {
    for (bool cancel : {true, false}) {
        VDriverProgressDialog dialog(130, cancel, false);
        plat::WindowRef w = dialog.Live();
        ASSERT_NE(w, nullptr);
        // The background image gives the window its size, not the picture.
        EXPECT_EQ(dialog.Frame().width(), 396);
        EXPECT_EQ(dialog.Frame().height(), 204);
        plat::HIControlRef bar = dialog.FindControl(kProgressBarID);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->maximum(), 100);
        // The spinner's control is hidden, yet its object exists and is started and stopped along
        // with the window.
        EXPECT_FALSE(dialog.FindControl(kProgressSpinnerID)->isVisible());
        ASSERT_NE(dialog.Spinner(), nullptr);
        EXPECT_EQ(dialog.Spinner()->Count(), 8u);
        EXPECT_EQ(dialog.FindControl(kProgressCancelID)->isVisible(), cancel) << cancel;
        if (cancel) {
            EXPECT_EQ(PushButton::Of(dialog.FindControl(kProgressCancelID))->GetLabel(),
                      std::optional<std::string>("Cancel"));
        }
        EXPECT_FALSE(w->isVisible());
        // For this dialog RunModal shows the window, makes it modal and returns while it is still
        // up. The caller then does its work and ends with Close.
        dialog.RunModal();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(plat::windowServer().modalWindow(), w);
        EXPECT_TRUE(dialog.Spinner()->IsStarted());
        dialog.Close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(plat::windowServer().modalWindow(), nullptr);
        EXPECT_FALSE(dialog.Spinner()->IsStarted());
        // Not cancelled: the bar was filled on closing.
        EXPECT_EQ(dialog.LastProgress(), 100);
    }
}

TEST_F(Progress, AStepTakesOnePendingEventUnlessTheValueIsTheSameOr100) {
    VDriverProgressDialog dialog(129, true, false);
    dialog.RunModal();
    // The order of the rows matters, as each value is judged against the one before: 30 after 30
    // takes nothing, and 50 after 100 takes an event again.
    const struct {
        const char* what;
        int16_t value;
        bool takes;
    } steps[] = {
        {"a new value", 30, true},
        {"the same value again", 30, false},
        {"another value", 31, true},
        {"100", 100, false},
        {"down from 100", 50, true},
    };
    for (const auto& s : steps) {
        // Every row starts from an emptied queue and two new clicks, so a step that took both
        // would show up as well as one that took none.
        plat::events().flushEvents(plat::kEveryEvent);
        pendingClick();
        pendingClick();
        const size_t before = pending();
        dialog.SetProgress(s.value);
        EXPECT_EQ(pending(), before - (s.takes ? 1 : 0)) << s.what;
        EXPECT_EQ(dialog.LastProgress(), s.value) << s.what;
        EXPECT_EQ(dialog.FindControl(kProgressBarID)->value(), s.value) << s.what;
    }
}

TEST_F(Progress, TheTitleIsSetAndANullTitleChangesNothing) {
    VDriverProgressDialog dialog(129, false, false);
    dialog.SetTitle("Copying libraries");
    // Starts as null, and dynamic_cast of null gives null, so a control with no linked object
    // stops at the assertion instead of being dereferenced.
    Widgetry::CustomControl* object = nullptr;
    Widgetry::GetObjectLink(*dialog.FindControl(kProgressTitleID), &object);
    auto* title = dynamic_cast<Widgetry::StaticText*>(object);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), std::optional<std::string>("Copying libraries"));
    EXPECT_EQ(title->GetTextFontSize(), 18);
    dialog.SetTitle(nullptr);
    EXPECT_EQ(title->GetText(), std::optional<std::string>("Copying libraries"));
}

TEST_F(Progress, CancelByMouseStopsTheExportAndTheBarStaysWhereItWas) {
    // The second argument is the process code and the fifth the request: 0 opens, 1 advances to
    // the 16.16 fraction in the sixth, 4 closes, and 5 writes the last progress through the
    // seventh. An advance answers true once the dialog is cancelled.
    EXPECT_FALSE(VDriverExportProgress(nullptr, 0, nullptr, nullptr, 0, 0, nullptr));
    VDriverProgressDialog* dialog = VDriverCurrentProgressDialog();
    ASSERT_NE(dialog, nullptr);
    // A second opening while one is up does nothing.
    EXPECT_FALSE(VDriverExportProgress(nullptr, 0, nullptr, nullptr, 0, 0, nullptr));
    EXPECT_EQ(VDriverCurrentProgressDialog(), dialog);
    // Another process code does not advance.
    EXPECT_FALSE(VDriverExportProgress(nullptr, 2, nullptr, nullptr, 1, kFixedHalf, nullptr));
    EXPECT_EQ(dialog->LastProgress(), 0);
    EXPECT_FALSE(VDriverExportProgress(nullptr, 1, nullptr, nullptr, 1, kFixedThird, nullptr));
    EXPECT_EQ(dialog->LastProgress(), 33);

    // The press and release on Cancel, taken by the next steps.
    startScript();
    click(middleOf(dialog->FindControl(kProgressCancelID)));
    int32_t done = kFixedThird;
    bool cancelled = false;
    // Each round moves the clock 50 ms, so the scripted press and release fall due, and adds 0x100
    // / 0x10000 = 0.39 percent. The percentage thus changes only every second or third round, and
    // an unchanged one takes no event. 40 rounds go from 33 to about 49 percent, roughly 15
    // changes, and the limit ends the loop if Cancel is never seen.
    for (int step = 0; step < 40 && !cancelled; ++step) {
        clock->advance(std::chrono::milliseconds(50));
        done += 0x100;
        cancelled = VDriverExportProgress(nullptr, 1, nullptr, nullptr, 1, done, nullptr);
    }
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(dialog->IsCancelled());
    // -1 is below the bar's range, so a request that writes nothing can be told from one that
    // writes 0. The last check of this test relies on the same value.
    int16_t state = -1;
    VDriverExportProgress(nullptr, 0, nullptr, nullptr, 5, 0, &state);
    EXPECT_EQ(state, dialog->LastProgress());
    EXPECT_LT(state, 100);
    // Closing a cancelled dialog leaves its bar alone.
    dialog->Close();
    EXPECT_EQ(dialog->LastProgress(), state);
    // The dialog has already been closed directly; the request must still answer false and leave
    // no current dialog.
    EXPECT_FALSE(VDriverExportProgress(nullptr, 0, nullptr, nullptr, 4, 0, nullptr));
    EXPECT_EQ(VDriverCurrentProgressDialog(), nullptr);
    // Without a dialog nothing answers.
    EXPECT_FALSE(VDriverExportProgress(nullptr, 1, nullptr, nullptr, 1, kFixedHalf, nullptr));
    state = -1;
    VDriverExportProgress(nullptr, 0, nullptr, nullptr, 5, 0, &state);
    EXPECT_EQ(state, -1);
}

TEST_F(Progress, TheSoundImportOpensANewDialogEachTimeAndAdvancesIt) {
    // Here the first argument is the request: 0 opens, 1 advances and 2 closes, while an unknown
    // one such as 7 just answers 0. An advance answers 1 once the dialog is cancelled.
    EXPECT_EQ(VDriverSoundImportProgress(0, 0), 0);
    VDriverProgressDialog* first = VDriverCurrentProgressDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VDriverSoundImportProgress(1, kFixedHalf), 0);
    EXPECT_EQ(first->LastProgress(), 50);
    // The command goes straight to the dialog, with no click or clock. The next advance, to 0x8100
    // or 50.4 percent, has to answer 1 although the percentage is still 50.
    first->HandleCommand(kCommandNot);
    EXPECT_EQ(VDriverSoundImportProgress(1, kFixedHalf + 0x100), 1);
    // Unlike the export, opening while a dialog is up puts a new one in its place, so the earlier
    // cancel does not carry over. From here on `first` is no longer the current dialog and is not
    // read again.
    EXPECT_EQ(VDriverSoundImportProgress(0, 0), 0);
    ASSERT_NE(VDriverCurrentProgressDialog(), nullptr);
    EXPECT_FALSE(VDriverCurrentProgressDialog()->IsCancelled());
    EXPECT_EQ(VDriverSoundImportProgress(7, 0), 0);
    EXPECT_EQ(VDriverSoundImportProgress(2, 0), 0);
    EXPECT_EQ(VDriverCurrentProgressDialog(), nullptr);
    EXPECT_EQ(VDriverSoundImportProgress(1, kFixedHalf), 0);
}

// ---- the copy dialog ----

struct CopyProgress : Progress {
    fileSpec spec(const std::string& name) const {
        return fileSpec(tree.path(name).c_str(), fileEncodingPOSIX);
    }
    // Belongs to the fixture, so the folders outlive the dialog and its job, which are local to
    // the test body.
    TempTree tree;
};

TEST_F(CopyProgress, ATreeOf250ItemsFillsABarOf250) {
    for (int f = 0; f < 10; ++f)
        for (int file = 0; file < 24; ++file)
            tree.write("disc/Library/f" + std::to_string(f) + "/" + std::to_string(file), "x");
    tree.folder("data");
    // The second argument is true, as for a dialog with a Cancel button, and the control must stay
    // hidden all the same.
    VDCopyFilesProgress dialog(128, true, false);
    // A copy cannot be stopped: no Cancel, and its command does nothing.
    EXPECT_FALSE(dialog.FindControl(kProgressCancelID)->isVisible());
    EXPECT_EQ(dialog.HandleCommand(kCommandNot), 0);
    EXPECT_FALSE(dialog.IsCancelled());
    // SetFiles counts the items beforehand and makes the count the bar's maximum, so one step for
    // each item fills it exactly.
    ASSERT_EQ(dialog.SetFiles(spec("disc/Library"), spec("data")), 0);
    plat::HIControlRef bar = dialog.FindControl(kProgressBarID);
    EXPECT_EQ(bar->maximum(), 250);
    dialog.SetTitle("Copying libraries");
    // For the copy dialog RunModal carries out the whole copy and takes the window down before it
    // returns, so the status and the bar can be read straight after.
    dialog.RunModal();
    EXPECT_EQ(dialog.Job().Status(), 0);
    EXPECT_EQ(bar->value(), 250);
    EXPECT_FALSE(dialog.IsCancelled());
    EXPECT_TRUE(fs::exists(tree.path("data/Library/f9/23")));
    EXPECT_EQ(plat::windowServer().modalWindow(), nullptr);
}

TEST_F(CopyProgress, AFailureAtItem7StopsThereAndMarksTheDialogCancelled) {
    for (int file = 0; file < 20; ++file) tree.write("disc/Library/" + std::to_string(file), "x");
    tree.folder("data");
    VDCopyFilesProgress dialog(128, false, false);
    ASSERT_EQ(dialog.SetFiles(spec("disc/Library"), spec("data")), 0);
    // SetFiles has counted the real files by now, and this function takes the place of the
    // copying. Six items report 0 and the seventh -36, so the bar stops at 6 of 20.
    dialog.Job().SetCopyFunction([](VDCopyJob&, const std::function<int32_t(int32_t)>& item) {
        for (int i = 1; i <= 20; ++i) {
            const int32_t status = i == 7 ? -36 : 0;
            if (item(status)) return status;
        }
        return 0;
    });
    dialog.RunModal();
    EXPECT_EQ(dialog.Job().Status(), -36);
    EXPECT_EQ(dialog.FindControl(kProgressBarID)->value(), 6);
    // Nobody pressed Cancel: the failure itself sets the mark, and a dialog so marked does not
    // fill its bar on closing.
    EXPECT_TRUE(dialog.IsCancelled());
}

TEST_F(CopyProgress, MissingFilesAreRefusedAndACountFailureLeavesTheMaximum) {
    tree.folder("data");
    VDCopyFilesProgress dialog(128, false, false);
    plat::HIControlRef bar = dialog.FindControl(kProgressBarID);
    EXPECT_EQ(dialog.SetFiles(fileSpec(), spec("data")), -50);
    EXPECT_EQ(dialog.SetFiles(spec("data"), fileSpec()), -50);
    // Both specs are filled in here, but there is no such folder to count. The bar must keep the
    // 100 it was built with.
    EXPECT_NE(dialog.SetFiles(spec("no such folder"), spec("data")), 0);
    EXPECT_EQ(bar->maximum(), 100);
    // 0 is turned into 1, while 3 is kept as given.
    dialog.SetOption(0);
    EXPECT_EQ(dialog.Option(), 1);
    dialog.SetOption(3);
    EXPECT_EQ(dialog.Option(), 3);
}

} // namespace
} // namespace Pictorion::testing
