/*
 * Resets the process-wide toolbox state around each test and supplies a control class whose text
 * lives in a map outside the control. SetUp clears the run loop, events, windows and menus before
 * it registers classes, then puts the bundle on disk before making it the main one. Tests reach a
 * control's text through set-data and get-data events, which textFieldProc answers from the map.
 */
#pragma once
// What the class layer's tests stand on: a fresh toolbox and window server,
// the browser, pop-up button and a small text field of the tests' own
// registered, and a program bundle of the test's own holding the
// interface file Panel.plist, with the preferences in a folder of its own.

#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/fs/BundlePaths.h"
#include "platform/hitoolbox/DataBrowser.h"
#include "platform/hitoolbox/PopupButton.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace albumport_test {

inline constexpr const char* kTextFieldClassID = "test.albumport.TextField";
inline constexpr uint32_t kTextTag = plat::osType("text");

// A control that keeps a text under the data tag 'text' (a std::string).
inline std::map<plat::HIControlRef, std::string>& texts() {
    // A static local in an inline function is one object for the whole program, so including files
    // share this map.
    static std::map<plat::HIControlRef, std::string> all;
    return all;
}

inline plat::OSStatus textFieldProc(plat::EventHandlerCall&, plat::CarbonEvent& e, void*) {
    plat::HIControlRef c = nullptr;
    plat::getPointerParam(e, plat::kParamDirectObject, &c);
    // Without this a later control with the same reference would start with the old text. The
    // event still returns as not handled below, since its kind is neither set nor get.
    if (e.kind() == plat::kControlKindDispose) texts().erase(c);
    if (e.kind() != plat::kControlKindSetData && e.kind() != plat::kControlKindGetData)
        return plat::kEventNotHandled;
    uint32_t tag = 0;
    std::string* buffer = nullptr;
    e.get(plat::kParamControlDataTag, &tag);
    plat::getPointerParam(e, plat::kParamControlDataBuffer, &buffer);
    if (tag != kTextTag || !buffer) return plat::kEventNotHandled;
    // The buffer belongs to the sender: set copies out of it, get writes into it, and a control
    // with no text yet reads as empty.
    if (e.kind() == plat::kControlKindSetData)
        texts()[c] = *buffer;
    else
        *buffer = texts()[c];
    return plat::kNoErr;
}

class Fixture : public ::testing::Test {
  protected:
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
    plat::testing::TempFolder folder;

    void SetUp() override {
        plat::RunLoop::resetMain(clock);
        plat::resetEvents();
        plat::resetWindowServer(520, 340);
        plat::resetMenuBar();
        ASSERT_TRUE(plat::registerDataBrowserClass());
        ASSERT_TRUE(plat::registerPopupButtonClass());
        // SetUp runs for every test in one process, so the class is registered only if an earlier
        // test has not done so.
        if (!plat::findToolboxObjectClass(kTextFieldClassID)) {
            const plat::EventTypeSpec events[] = {{plat::kClassControl, plat::kControlKindSetData},
                                                  {plat::kClassControl, plat::kControlKindGetData},
                                                  {plat::kClassControl, plat::kControlKindDispose}};
            ASSERT_EQ(plat::registerToolboxObjectClass(kTextFieldClassID, nullptr, events,
                                                       textFieldProc, nullptr, nullptr),
                      plat::kNoErr);
        }
        const auto resources = folder.path() / "Test.app/Contents/Resources";
        std::filesystem::create_directories(resources);
        std::filesystem::copy_file(std::filesystem::path(DAUBERY_TEST_FIXTURES) / "Panel.plist",
                                   resources / "Panel.plist");
        plat::setMainBundleForTesting((folder.path() / "Test.app").string());
        ::setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
        // Follows the new configuration path, so domains opened from here on start from this
        // test's folder.
        plat::PreferencesDomain::forgetAll();
    }
    void TearDown() override {
        plat::PreferencesDomain::forgetAll();
        plat::setMainBundleForTesting("");
        plat::resetMenuBar();
        plat::resetWindowServer();
    }
};

} // namespace albumport_test
