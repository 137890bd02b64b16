#pragma once
// The layers the users code stands on, over a temporary home folder and
// bundle: the file and profile layers started, the preferences domains read
// afresh, no defaults registered, and a portfolio double whose user the test
// chooses (none at first).

#include "documents/prefs/RUserFile.h"
#include "documents/tests/FakeUser.h"

#include "framework/tests/config/ProfileFixture.h"
#include "platform/core/PropertyList.h"
#include "platform/core/prefs/PreferencesDomain.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

class DocumentsFixture : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        plat::PreferencesDomain::forgetAll();
        Pictorion::RUserFile::ClearDefaults();
        previousUser = Pictorion::SetCurrentUser(&user);
    }
    void TearDown() override {
        Pictorion::SetCurrentUser(previousUser);
        Pictorion::RUserFile::ClearDefaults();
        plat::PreferencesDomain::forgetAll();
        ProfileFixture::TearDown();
    }
    // Ends the session: what was written is read again from the file.
    void restart() {
        Pictorion::RUserFile::Synchronize();
        plat::PreferencesDomain::forgetAll();
    }
    // The application domain as the file holds it.
    plat::ValueRef storedDomain() const {
        return plat::readPropertyListFile(tree.root() / ".config/daubery" /
                                          (std::string(plat::kFallbackApplicationDomain) + ".plist"))
            .value;
    }
    // A property list in the bundle's resources.
    void bundleList(const std::string& name, const plat::ValueRef& value) const {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(plat::writePropertyList(*value, plat::PropertyListFormat::XML, &bytes), 0);
        tree.write("Test.app/Contents/Resources/" + name,
                   std::string(bytes.begin(), bytes.end()));
    }

    // The bundle's string table: compound keys ("Table.Key") and their texts.
    void bundleStrings(const std::vector<std::pair<std::string, std::string>>& texts) const {
        setenv("LANGUAGE", "", 1);
        setenv("LANG", "en_US.UTF-8", 1);
        plat::Dictionary entries;
        for (const auto& [key, text] : texts)
            entries.emplace(key, plat::Value::string(text));
        bundleList("en.lproj/Localizable.strings", plat::Value::dictionary(std::move(entries)));
    }

    FakeUser user;
    Pictorion::RCurrentUser* previousUser = nullptr;
};
