#pragma once
// A started stage with content archives of the test bundle open, so that
// the effects load their real animations, and stage updates on the virtual
// clock until a condition holds.

#include "painting/tests/ToolTestSupport.h"

#include "archive/resArchive.h"
#include "platform/fs/BundlePaths.h"
#include "vdriver/vdCore.h"

#include <functional>
#include <string>
#include <vector>

namespace painttest {

class ContentStageTest : public ToolTest {
  protected:
    void TearDown() override {
        for (resArchive a : archives)
            resCloseArchive(a, false, true);
        ToolTest::TearDown();
    }
    // Opens Resources/<file> of the test bundle for reading.
    void openContent(const char* file) {
        const auto resources = plat::mainBundleResourcesPath();
        ASSERT_TRUE(resources);
        const std::string path = *resources + "/" + file;
        const fileSpec spec(path.c_str(), fileEncodingPOSIX);
        resArchive archive = resOpenArchive(&spec, true);
        ASSERT_TRUE(archive) << path;
        archives.push_back(archive);
    }
    // Stage updates, each `stepMs` later, until done answers true; false
    // when it never did within `limit` updates.
    bool updateUntil(const std::function<bool()>& done, int stepMs = 20, int limit = 5000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            advanceMs(stepMs);
            vdScreenUpdate(false);
        }
        return done();
    }

    // The stage's pixels in the rectangle, row by row.
    std::vector<uint32_t> pixels(const dcRect& r) const {
        std::vector<uint32_t> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.push_back(pixel(x, y));
        return out;
    }

    std::vector<resArchive> archives;
};

} // namespace painttest
