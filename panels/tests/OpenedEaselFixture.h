#pragma once
// The ground of the panel tests: an easel opened over the tool panels'
// content, with the tool panels installed and a child's preferences kept in
// a folder of the test's own. A test's own objects that hang on the easel
// (a panel) go in its TearDown before this one's.

#include "panels/ToolPanels.h"

#include "documents/tests/FakeUser.h"
#include "framework/events/wkxEventLoop.h"
#include "interface/tests/FakeScreenParts.h"
#include "paintzone/easel/REasel.h"
#include "paintzone/tests/PaintZoneFixture.h"
#include "paintzone/tests/easel/EaselDoubles.h"
#include "platform/core/prefs/PreferencesDomain.h"
#include "vdriver/vdCore.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace paintzonetest {

class OpenedEaselTest : public PaintZoneTest {
  protected:
    void SetUp() override {
        PaintZoneTest::SetUp();
        char folder[] = "/tmp/daubery-panels-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        home = folder;
        const char* old = std::getenv("XDG_CONFIG_HOME");
        previousConfig = old ? old : "";
        setenv("XDG_CONFIG_HOME", folder, 1);
        plat::PreferencesDomain::forgetAll();
        user.name = "Poppy";
        previousUser = Pictorion::SetCurrentUser(&user);
        Pictorion::InstallToolPanels();
        screens = std::make_unique<test::ScreenServices>();
        screens->parts.resources[Pictorion::REasel::kButtonRecord] = {1020, 1024};
        ASSERT_GE(vdAnimLoad(Pictorion::REasel::kContentId, -1, 0, false, -1), 0);
        easel = std::make_unique<Pictorion::REasel>();
        zone.module = easel.get();
        ASSERT_EQ(easel->Open(), 0);
    }
    void TearDown() override {
        zone.module = nullptr;
        easel.reset();
        screens.reset();
        vdAnimUnload(Pictorion::REasel::kContentId);
        Pictorion::RemoveToolPanels();
        wkxResetLoopState();
        Pictorion::SetCurrentUser(previousUser);
        plat::PreferencesDomain::forgetAll();
        if (previousConfig.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
        std::filesystem::remove_all(home);
        PaintZoneTest::TearDown();
    }

    BundleContent content;
    BundleContent panels{"ToolPanels.qvk"};
    FakeUser user;
    Pictorion::RCurrentUser* previousUser = nullptr;
    std::filesystem::path home;
    std::string previousConfig;
    std::unique_ptr<test::ScreenServices> screens;
    std::unique_ptr<Pictorion::REasel> easel;
};

} // namespace paintzonetest
