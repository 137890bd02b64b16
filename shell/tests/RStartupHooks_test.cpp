/*
 * Checks what the program reads and runs while starting: the lookup of a system version in a list,
 * the document type codes from the bundle's information, the order of start-up hooks, and the
 * fonts' hook without its folder. The first two are tables of cases over values built in memory by
 * small helpers. The hook tests work on state shared by the whole process, the hook list and the
 * main bundle, and put it back at their end.
 */
#include "shell/RDocumentTypes.h"
#include "shell/RStartupHooks.h"

#include "framework/events/wkxStartup.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/tests/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Pictorion::FindListedVersion;
using Pictorion::kUnreadableVersion;

plat::ValueRef texts(std::initializer_list<const char*> items) {
    plat::Array a;
    for (const char* t : items)
        a.push_back(plat::Value::string(std::string_view(t)));
    return plat::Value::array(std::move(a));
}

// Versions are packed in hex digits, 0x1043 for 10.4.3. An entry matches by major and minor number
// alone, so 10.4.3 finds "10.4.8" and gives 0x1048; a missing last part counts as 0. No list, or a
// value that is not a list, gives 0.
TEST(FindListedVersion, ListedVersions) {
    struct Case {
        int32_t system;
        plat::ValueRef list;
        int32_t listed;
    } cases[] = {
        {0x1043, texts({"10.4.8"}), 0x1048},
        {0x1043, texts({"10.3.9", "10.4.8", "10.5.0"}), 0x1048},
        // No entry for the major and minor version: none.
        {0x1050, texts({"10.3.9", "10.4.8"}), 0},
        // An unreadable entry is as new as any.
        {0x1043, texts({"ten"}), kUnreadableVersion},
        {0x1043, texts({""}), kUnreadableVersion},
        {0x1043, texts({"10.4"}), 0x1040},
        {0x1049, nullptr, 0},
        {0x1049, plat::Value::string(std::string_view("10.4.8")), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindListedVersion(c.system, c.list), c.listed) << std::hex << c.system;
    // A number among the texts is unreadable too, and it decides the result although "10.4.2"
    // after it would match.
    plat::Array mixed{plat::Value::integer(10), plat::Value::string(std::string_view("10.4.2"))};
    EXPECT_EQ(FindListedVersion(0x1043, plat::Value::array(mixed)), kUnreadableVersion);
    EXPECT_EQ(Pictorion::VersionText(0x1048), "10.4.8");
    EXPECT_EQ(Pictorion::VersionText(kUnreadableVersion), "");
}

plat::ValueRef documentType(const char* code) {
    plat::Dictionary d;
    d["CFBundleTypeName"] = plat::Value::string(std::string_view("a kind"));
    // A null code leaves the type list out altogether, which is one of the cases below.
    if (code) d["CFBundleTypeOSTypes"] = texts({code});
    return plat::Value::dictionary(std::move(d));
}

plat::ValueRef infoWith(std::vector<plat::ValueRef> types) {
    plat::Dictionary info;
    info["CFBundleDocumentTypes"] = plat::Value::array(std::move(types));
    return plat::Value::dictionary(std::move(info));
}

// The codes come from entries 0, 1 and 3, and it is all or nothing: fewer than four entries, or
// one without its type list, even the unused entry 2, gives the fallback for all three.
TEST(DocumentTypes, ReadFromTheBundleOrFallBack) {
    using Pictorion::RDocumentTypes;
    const RDocumentTypes fallback;
    struct Case {
        const char* what;
        plat::ValueRef info;
        uint32_t picture, project, templ;
    } cases[] = {
        {"four entries", infoWith({documentType("PICT"), documentType("SHOW"), documentType("XXXX"), documentType("TMPL")}),
         0x50494354, 0x53484F57, 0x544D504C},
        {"five entries: 2 and 4 unused",
         infoWith({documentType("PICT"), documentType("SHOW"), documentType("XXXX"), documentType("TMPL"), documentType("MORE")}),
         0x50494354, 0x53484F57, 0x544D504C},
        {"three entries", infoWith({documentType("PICT"), documentType("SHOW"), documentType("TMPL")}),
         fallback.picture, fallback.project, fallback.templ},
        {"an entry without its type list",
         infoWith({documentType("PICT"), documentType("SHOW"), documentType(nullptr), documentType("TMPL")}),
         fallback.picture, fallback.project, fallback.templ},
        {"no list", plat::Value::dictionary(), fallback.picture, fallback.project, fallback.templ},
        {"no dictionary", nullptr, fallback.picture, fallback.project, fallback.templ},
    };
    for (const Case& c : cases) {
        const RDocumentTypes t = Pictorion::ReadDocumentTypesFrom(c.info);
        EXPECT_EQ(t.picture, c.picture) << c.what;
        EXPECT_EQ(t.project, c.project) << c.what;
        EXPECT_EQ(t.templ, c.templ) << c.what;
    }
    // The cases above compare with a default-made record, so only these literals pin down what the
    // fallback codes are.
    EXPECT_EQ(fallback.picture, 0x44425046u); // 'DBPF'
    EXPECT_EQ(fallback.project, 0x44425353u); // 'DBSS'
    EXPECT_EQ(fallback.templ, 0x44425054u);   // 'DBPT'
}

// Hooks of one priority run newest first, so the program's fonts (entered
// first) come after hooks entered later at priority 0.
TEST(StartupHooks, EqualPrioritiesRunInReverseRegistration) {
    // The list is shared by the process, and hooks entered elsewhere would otherwise run in the
    // loop below.
    wkxClearStartupHooks();
    static std::vector<int> ran;
    // Hooks are entered by address and linked through `next`, so they must live as long as they
    // are in the list.
    static wkxStartupHook a, b, c, early;
    wkxAddStartupHook(&a, [] { return ran.push_back(1), 0; }, 0);
    wkxAddStartupHook(&b, [] { return ran.push_back(2), 0; }, 0);
    // Entered third but run first: a lower priority number goes before a higher one, whatever the
    // order of entry.
    wkxAddStartupHook(&early, [] { return ran.push_back(0), 0; }, -1000);
    wkxAddStartupHook(&c, [] { return ran.push_back(3), 0; }, 0);
    for (wkxStartupHook* h = wkxFirstStartupHook(); h; h = h->next)
        h->callback();
    EXPECT_EQ(ran, (std::vector<int>{0, 3, 2, 1}));
    wkxClearStartupHooks();
}

// Without the bundle's Fonts folder the fonts' hook stops start-up.
TEST(StartupHooks, NoFontsFolderStopsStartup) {
    plat::testing::TempFolder folder;
    const auto bundle = folder / "Daubery.app";
    // Resources exists but holds no Fonts folder, so the failure comes from that folder alone.
    std::filesystem::create_directories(bundle / "Contents" / "Resources");
    plat::Bundle::setMainForTesting(bundle);
    EXPECT_EQ(Pictorion::ActivateAppFonts(), 1);
    EXPECT_FALSE(Pictorion::AppFontsActive());
    // The temporary bundle is deleted when the test ends, so it must not remain the main one.
    plat::Bundle::setMainForTesting({});
}

} // namespace
