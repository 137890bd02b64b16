/*
 * Registers three components, prints those matching a description and compares the captured
 * standard output with the exact text. The registry outlives a single call, so the test removes
 * its own entries at the end.
 */
#include "frameworks/fundora/EXComponents.h"
#include "frameworks/fundora/EXStringAdditions.h"

#include <gtest/gtest.h>

namespace {

// The text needs exactly four characters, which is why "eat " and "png " carry a trailing space.
uint32_t code(const char* text) { return EXMacTypes::fourCharCode(plat::String::fromUTF8(text)); }

TEST(EXComponents, DumpsTheMatchingComponents) {
    auto jpeg = plat::registerComponent({code("imdc"), code("jpeg"), code("dbry"), 3, 0}, "JPEG",
                                        "Decodes JPEG");
    auto other = plat::registerComponent({code("eat "), code("MooV"), code("dbry"), 0, 0},
                                         "Movie import", "Reads movies");
    auto png = plat::registerComponent({code("imdc"), code("png "), code("dbry"), 1, 0}, "PNG",
                                       "Decodes PNG");

    ::testing::internal::CaptureStdout();
    // Zero subtype and manufacturer match anything. With mask 1 just bit 0 of the flags is
    // compared, so flags 3 and 1 both pass, while the movie importer differs in type.
    plat::ComponentDescription decoders{code("imdc"), 0, 0, 1, 1}; // flag bit 0 set
    EXPrintAllComponentsForDescription(&decoders);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed,
              "********************** Components Info **********************\n"
              "Component JPEG\n"
              "\tcomponentInfo: Decodes JPEG\n"
              "\tcomponentType: 'imdc'\n"
              "\tcomponentSubType: 'jpeg'\n"
              "\tcomponentManufacturer: 'dbry'\n"
              "\tcomponentFlags: 3\n"
              "\tcomponentFlagsMask: 0\n"
              "Component PNG\n"
              "\tcomponentInfo: Decodes PNG\n"
              "\tcomponentType: 'imdc'\n"
              "\tcomponentSubType: 'png '\n"
              "\tcomponentManufacturer: 'dbry'\n"
              "\tcomponentFlags: 1\n"
              "\tcomponentFlagsMask: 0\n"
              "*************************************************************\n");

    ::testing::internal::CaptureStdout();
    // Without a description even the header and footer lines are left out.
    EXPrintAllComponentsForDescription(nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    for (auto c : {jpeg, other, png}) plat::unregisterComponent(c);
    // An empty description matches any component, so 0 here means the registry is empty again.
    EXPECT_EQ(plat::findNextComponent(0, {}), 0u);
}

} // namespace
