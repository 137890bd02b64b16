#pragma once
// The profile layer's temporary bundle and folder (ProfileFixture) with the
// archive layer started over them for each test.

#include "archive/resArchive.h"
#include "framework/tests/config/ProfileFixture.h"

class ArchiveFixture : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_EQ(resStartup(), 0);
    }
    void TearDown() override {
        resShutdown();
        ProfileFixture::TearDown();
    }
};
