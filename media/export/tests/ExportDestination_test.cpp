// The remembered destination: which changes count as someone else's.
#include "media/export/ExportDestination.h"

#include "framework/files/filePath.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace Pictorion;
namespace fs = std::filesystem;

// Runs a table of cases through RememberDestination and DestinationChanged: each one prepares the
// files, remembers one, alters something and then asks. A file that appeared or was written since
// counts as changed; one that vanished, or was not the remembered one, does not.
TEST(ExportDestination, OnlyAChangeToTheRememberedFileCounts) {
    plat::testing::TempFolder folder;
    const fs::path file = folder / "picture.jpg";
    const fs::path other = folder / "other.jpg";
    const auto spec = [](const fs::path& p) { return fileSpec(p.c_str(), fileEncodingPOSIX); };
    const auto write = [](const fs::path& p) { std::ofstream(p) << "x"; };
    // Moves the modification time back an hour, so the case needs no waiting and shows that an
    // older time counts as a change too.
    const auto age = [](const fs::path& p) {
        fs::last_write_time(p, fs::last_write_time(p) - std::chrono::hours(1));
    };
    const struct {
        const char* name;
        std::function<void()> before, after;
        fs::path asked;
        bool changed;
    } cases[] = {
        {"not there, still not there", [] {}, [] {}, file, false},
        {"not there, there now", [] {}, [&] { write(file); }, file, true},
        {"there, untouched", [&] { write(file); }, [] {}, file, false},
        {"there, written since", [&] { write(file); }, [&] { age(file); }, file, true},
        {"there, gone now", [&] { write(file); }, [&] { fs::remove(file); }, file, false},
        {"another file asked about", [] {}, [&] { write(other); }, other, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with neither file there, whatever the one before left behind.
        fs::remove(file);
        fs::remove(other);
        c.before();
        RememberDestination(spec(file));
        c.after();
        EXPECT_EQ(DestinationChanged(spec(c.asked)), c.changed);
    }
    // An invalid spec never counts as changed, even with a file remembered by the last case.
    EXPECT_FALSE(DestinationChanged(fileSpec()));
}

} // namespace
