/*
 * Locates the built bundle, lists the files it should contain and gives tests a stage that plays
 * from one of its archives. Paths start from resources(), and the name lists are relative to it. A
 * test derived from ArchiveStage calls open() first, which reads the whole file into memory and
 * puts the archive in use. The lookups then work on that archive until TearDown closes it.
 */
#pragma once
// The built content kit as the program's layers see it: the bundle's
// Resources folder of the build tree, its archives opened read-only, and the
// stage of the media driver to play them on.

#include "archive/resArchive.h"
#include "archive/resStore.h"
#include "framework/memory/memory.h"
#include "vdriver/tests/StageFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kit {

inline std::filesystem::path resources() {
    // The folder comes from a macro that the build must define for any target including this
    // header.
    return DAUBERY_BUNDLE_RESOURCES;
}

// The archives the kit builds, by file name.
inline const std::vector<std::string>& archiveNames() {
    // Built once on first use and alive until the program ends, so callers may keep the reference.
    // The configuration test counts these names against the table of contents.
    static const std::vector<std::string> names = {"SYSTEM.QVK",   "General.qvk",
                                                   "Splash.qvk",   "StarySky.qvk",
                                                   "StartupMovie.qvk", "RDlgLogin.qvk",
                                                   "Easel.qvk",    "EnterSnd.qvk",
                                                   "Entername.qvk", "RFlattenDlg.qvk",
                                                   "RPickBgColorDlg.qvk", "RABCTextDlg.qvk",
                                                   "AutoHelp.qvk", "EaselHelp.qvk",
                                                   "PickerHelp.qvk", "ColorPicker.qvk",
                                                   "SmallPicker.qvk", "ToolPanels.qvk",
                                                   "Picker.qvk", "StampEditor.qvk",
                                                   "BrushPads.qvk", "TextureMaps.qvk",
                                                   "PuffEffect.qvk", "Cyclic.qvk",
                                                   "RSprayPanel.qvk", "LibraryPanels.qvk",
                                                   "RPronounceDlg.qvk", "TimerSettings.qvk",
                                                   "SlideShow.qvk", "TransSound.qvk"};
    return names;
}

// The installed art libraries the kit builds, by path in the bundle.
inline const std::vector<std::string>& libraryNames() {
    static const std::vector<std::string> names = {"Library/Stamps/Stamps.dlb", "Library/Stickers/Stickers.dlb",
                                                   "Library/Animations/Animations.dlb"};
    return names;
}

// Both: every resource file the kit builds.
inline std::vector<std::string> resourceFileNames() {
    // Works on a copy, as both lists are shared and const. Archives come first, libraries after
    // them.
    std::vector<std::string> names = archiveNames();
    names.insert(names.end(), libraryNames().begin(), libraryNames().end());
    return names;
}

// Null means that the file could not be opened; an empty file gives an empty vector. The
// stream-buffer iterators take the bytes raw, where formatted reading would skip white space.
inline std::shared_ptr<std::vector<uint8_t>> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return nullptr;
    return std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                  std::istreambuf_iterator<char>());
}

inline std::string typeName(uint32_t type) {
    // Takes the highest byte first, so 0x44425046 reads "DBPF". The result has four characters
    // even when some are zero.
    return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

// A stage whose resources come from one built archive.
class ArchiveStage : public vdtest::StageTest {
  protected:
    // A failed ASSERT leaves only this method, not the test that called it, and built may then
    // still be null.
    void open(const std::string& name) {
        auto bytes = readFile(resources() / name);
        ASSERT_TRUE(bytes) << name << " was not built";
        built = resOpenStore(std::make_unique<resMemoryStore>(bytes), true);
        ASSERT_NE(built, nullptr) << name;
        // Needed by bytesOf, whose resFind is given no archive, unlike the calls behind ids and
        // types.
        resUseArchive(built);
    }
    void TearDown() override {
        StageTest::TearDown();
        // Closing is repeated while it succeeds and the archive still has its store. The test of
        // built comes first, so a stage that opened nothing passes straight through.
        while (built && resCloseArchive(built, false, true) == 0 && resArchiveStore(built)) {
        }
    }
    // The ids of one type in the open archive, ascending.
    std::vector<int16_t> ids(uint32_t type) const {
        std::vector<int16_t> out;
        resForEachId(
            built, type,
            [](const resIdEntry* e, void* to) {
                // Ids become signed here, so 65535 is listed as -1 and sorts before 0. bytesOf
                // casts back to uint16_t, which restores the same id.
                static_cast<std::vector<int16_t>*>(to)->push_back(int16_t(e->id));
                return 0;
            },
            &out);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<uint32_t> types() const { return resArchiveTypes(built); }
    // An empty result can mean that the resource was not found, that it did not load, or that it
    // holds no bytes.
    std::vector<uint8_t> bytesOf(uint32_t type, int16_t id) const {
        resObject r = resFind(type, uint16_t(id), nullptr);
        if (!resIsValid(r)) return {};
        memObject* h = resLoad(r, false);
        if (!h) return {};
        const uint8_t* p = static_cast<const uint8_t*>(memDerefHandle(h));
        // Copied out before the release below, after which the pointer into the handle must not be
        // used.
        std::vector<uint8_t> out(p, p + memGetHandleSize(h));
        resReleaseData(r, false);
        return out;
    }
    resArchive built = nullptr;
};

} // namespace kit
