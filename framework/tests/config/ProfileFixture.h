/*
 * Brings up the toolbox, memory, file and profile layers in that order for each test, over a
 * bundle folder in a temporary tree, and takes them down again afterwards. Tests put raw bytes on
 * disk with write(), call the layer with the spec it returns, and compare the result with what
 * read() finds.
 */
#pragma once
// Starts the layers under the profile layer over a temporary bundle, and
// gives file specs inside the temporary folder.

#include "framework/config/profile.h"
#include "framework/config/shellServices.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/memory/memory.h"
#include "framework/tests/files/TempTree.h"
#include "platform/fs/BundlePaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// The shell's services as a test wants them.
class ProfileFakeShell : public Pictorion::RShellServices {
  public:
    uint32_t GetProjectFileType() override { return projectType; }
    uint32_t projectType = 0x54455354;   // "TEST"
};

class ProfileFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(wkxInitToolbox(), 0);
        ASSERT_EQ(memInit(), 0);
        tree.folder("Test.app/Contents/MacOS");
        resources = tree.folder("Test.app/Contents/Resources");
        plat::setMainBundleForTesting(tree.path("Test.app"));
        // The count outlives a single test, so any value left over is dropped first. While it is
        // zero, profileStartup answers profileErrNotReady.
        fileGlobals().startCount = 0;
        ASSERT_EQ(fileStartup(), 0);
        ASSERT_EQ(profileStartup(), 0);
        previousShell = Pictorion::SetShellServices(&shell);
    }
    void TearDown() override {
        Pictorion::SetShellServices(previousShell);
        // Writes deferred edits, so the tree must still exist here. Tests that shut the layer down
        // themselves reach this call a second time.
        profileShutdown();
        fileGlobals().startCount = 0;
        plat::setMainBundleForTesting("");
        wkxResetToolboxForTesting();
    }

    fileSpec spec(const std::string& name) const {
        return fileSpec(tree.path(name).c_str(), fileEncodingPOSIX);
    }
    fileSpec write(const std::string& name, const std::string& bytes) const {
        tree.write(name, bytes);
        return spec(name);
    }
    std::string read(const std::string& name) const {
        // Binary mode keeps CR and LF as they are on disk. A missing file reads as an empty
        // string.
        std::ifstream in(tree.path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempTree tree;
    std::string resources;
    ProfileFakeShell shell;
    Pictorion::RShellServices* previousShell = nullptr;
};
