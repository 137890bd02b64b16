#pragma once
// The application object over a bundle of the test's own (its Info.plist and
// the program's string table with entries added), preferences in a
// temporary home, a stand-in user, screens that log what they are told, and
// notices, links and update checks answered by the test.

#include "shell/RAppSeams.h"
#include "shell/RApplication.h"
#include "shell/RStartupSeams.h"
#include "shell/tests/FakeScreens.h"

#include "audio/audioLayer.h"
#include "frameworks/upcheck/Upcheck.h"
#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "platform/core/tests/ScopedEnv.h"
#include "platform/core/tests/TempFolder.h"
#include "platform/display/SystemNotice.h"
#include "platform/fs/BundlePaths.h"
#include "platform/launch/Launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace Pictorion::test {

namespace fs = std::filesystem;

// The program's alerts (TestAlerts.cpp), or none.
void InstallProgramAlerts(bool on);

class ServicesTest : public testing::Test {
  protected:
    void SetUp() override {
        bundle = folder / "Daubery.app";
        fs::create_directories(bundle / "Contents" / "Resources" / "en.lproj");
        info("1.2", "https://updates.example.org/daubery.plist");
        strings({});
        plat::Bundle::setMainForTesting(bundle);
        plat::setMainBundleForTesting(bundle.string());
        plat::PreferencesDomain::forgetAll();
        ResetAppSeams();
        ResetStartupSeams();
        AppSeams().loadPortfolioUser("Zoé");
        AppSeams().checkForUpdates = [this](const std::string& address, const std::string& object) {
            checks.push_back(address + " " + object);
        };
        // The screens a switch makes, the last easel and picker kept.
        AppSeams().makeEasel = [this] {
            auto e = std::make_unique<test::FakeEaselScreen>(screens);
            easel = e.get();
            return std::unique_ptr<RModule>(std::move(e));
        };
        AppSeams().slideShowBuilder = true;
        AppSeams().makePicker = [this] {
            auto p = std::make_unique<test::FakePickerScreen>(screens);
            picker = p.get();
            return std::unique_ptr<RModule>(std::move(p));
        };
        AppSeams().makePlayer = [this] {
            return std::make_unique<test::FakeScreen>("SlideShow", screens);
        };
        AppSeams().makeSplash = [this] {
            return std::make_unique<test::FakeScreen>("Splash", screens);
        };
        plat::setNoticeAnswerer([this](const plat::Notice& n) {
            notices.push_back(n.title);
            checkBoxes.push_back(n.checkBox);
            plat::NoticeAnswer a = answers.empty() ? plat::NoticeAnswer{} : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            if (onNotice) onNotice();
            return a;
        });
        plat::setSpawner([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return plat::kStatusOK;
        });
        // The program's alerts; without a screen they show as the notices
        // answered above.
        InstallProgramAlerts(true);
        app = std::make_unique<RApplication>(tString("Daubery", 0));
    }
    void TearDown() override {
        app.reset();
        InstallProgramAlerts(false);
        audioLayerShutdown();
        plat::setSpawner(nullptr);
        plat::setNoticeAnswerer(nullptr);
        ResetAppSeams();
        ResetStartupSeams();
        plat::PreferencesDomain::forgetAll();
        plat::Bundle::setMainForTesting({});
        plat::setMainBundleForTesting("");
    }
    // Info.plist with the version and the update address (none when empty).
    void info(const std::string& version, const std::string& address) {
        plat::Dictionary d;
        d["CFBundleIdentifier"] = plat::Value::string("org.daubery.test");
        if (!version.empty()) d["CFBundleVersion"] = plat::Value::string(version);
        if (!address.empty()) d["CFBundleDownloadUrl"] = plat::Value::string(address);
        writePlist(bundle / "Contents" / "Info.plist", plat::Value::dictionary(d));
        plat::Bundle::setMainForTesting(bundle);
    }
    // The program's string table with the entries added (compound keys, as
    // the build makes them). Written before the first look-up of a test.
    void strings(std::map<std::string, std::string> entries) {
        const plat::PropertyListRead real =
            plat::readPropertyListFile(fs::path(DAUBERY_BUNDLE) / "Contents" / "Resources" /
                                       "en.lproj" / "Localizable.strings");
        ASSERT_TRUE(real.value);
        for (const auto& [k, v] : entries)
            real.value->set(k, plat::Value::string(v));
        writePlist(bundle / "Contents" / "Resources" / "en.lproj" / "Localizable.strings",
                   real.value);
        plat::setMainBundleForTesting("");
        plat::setMainBundleForTesting(bundle.string());
        plat::Bundle::setMainForTesting(bundle);
    }
    static void writePlist(const fs::path& file, const plat::ValueRef& value) {
        ASSERT_EQ(plat::writePropertyListFile(*value, plat::PropertyListFormat::XML, file),
                  plat::kStatusOK);
    }
    // The update checker's answer for the program's object.
    void completed(plat::Dictionary info) {
        CFUNotificationCenter().post(kCFUCheckForUpdatesCompletedNotificationName,
                                     std::string(kUpdateCheckObject),
                                     plat::Value::dictionary(std::move(info)));
    }
    void failed() {
        CFUNotificationCenter().post(kCFUCheckForUpdatesFailedNotificationName,
                                     std::string(kUpdateCheckObject));
    }
    static plat::NoticeAnswer answer(plat::NoticeAnswer::Button button, bool checked = false) {
        plat::NoticeAnswer a;
        a.button = button;
        a.checked = checked;
        return a;
    }

    plat::testing::TempFolder folder;
    plat::testing::ScopedEnv home{"HOME", folder.path().c_str()};
    plat::testing::ScopedEnv config{"XDG_CONFIG_HOME", (folder / "config").c_str()};
    fs::path bundle;
    std::unique_ptr<RApplication> app;
    test::ScreenMessages screens;
    test::FakeEaselScreen* easel = nullptr;
    test::FakePickerScreen* picker = nullptr;
    std::vector<std::string> checks, notices, checkBoxes, opened;
    std::vector<plat::NoticeAnswer> answers;
    std::function<void()> onNotice;
};

} // namespace Pictorion::test
