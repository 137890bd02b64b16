#pragma once
// The folder layout over the test configuration fixtures/DBSX.cfg (copied
// into the temporary bundle's Resources), with the path variables defined
// afresh for the temporary home folder.

#include "documents/folders/PathVariables.h"
#include "documents/folders/Paths.h"
#include "documents/tests/DocumentsFixture.h"

#include <fstream>
#include <memory>
#include <sstream>

class FoldersFixture : public DocumentsFixture {
  protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        Pictorion::ClearPathVariables();
        std::ifstream in(std::string(DAUBERY_TEST_FIXTURES) + "/DBSX.cfg", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        configuration(text.str());
    }
    void TearDown() override {
        paths.reset();
        Pictorion::PathsScope::SharedUserFolder() = fileSpec();
        Pictorion::ClearPathVariables();
        DocumentsFixture::TearDown();
    }
    void configuration(const std::string& text) {
        tree.write("Test.app/Contents/Resources/DBSX.cfg", text);
        profileShutdown();
        profileStartup();
    }
    // A new folder layout, as the program makes it at start.
    void open(bool loginless = false) {
        paths.reset();
        paths = Pictorion::Paths::Create(loginless);
    }
    // The user logs in: the folder layout is told, as the portfolio does.
    int32_t logIn(const std::string& name) {
        user.name = name;
        return paths->UserChanged();
    }
    std::string home(const std::string& below = "") const {
        return below.empty() ? tree.root().string() : (tree.root() / below).string();
    }
    std::string navigation(Pictorion::Paths::NavigationID id) {
        fileSpec folder = paths->GetNavigationPath(id);
        return folder.isValid() ? folder.path() : "(invalid)";
    }

    std::unique_ptr<Pictorion::Paths> paths;
};
