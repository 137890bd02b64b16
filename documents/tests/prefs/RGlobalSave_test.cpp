/*
 * Checks what RGlobalSave moves between the settings record and the preferences, and where its
 * values come from when nothing is stored. The fixture installs its own `settings` as the mode
 * record, so Load() and Save(), which take no arguments, fill and read that member. Values come
 * from the user's preferences, from a legacy settings file while an import is under way, or from
 * defaults, two of which are localized texts. Tests therefore spoil or clear `settings` before
 * Load(), so that a matching value must have been written by it.
 */
#include "documents/prefs/RGlobalSave.h"
#include "documents/tests/DocumentsFixture.h"

#include <gtest/gtest.h>

namespace {

using Pictorion::RGlobalSave;
using Pictorion::RAppState;
using Pictorion::RUserFile;
using plat::Value;

class GlobalSaveTest : public DocumentsFixture {
  protected:
    // The base fixture comes first, since the user and the file tree set here belong to it.
    void SetUp() override {
        DocumentsFixture::SetUp();
        user.name = "Ada";
        tree.write("Test.app/Contents/Resources/en.lproj/Localizable.strings",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                   "<key>General.DefaultABCString</key><string>ABC</string>"
                   "<key>General.DefaultProjectString</key><string>My Show</string>"
                   "</dict></plist>");
        // The default texts lie in en.lproj, so the language is fixed to English; with the
        // machine's own setting the expected "ABC" and "My Show" might not be found.
        setenv("LANGUAGE", "", 1);
        setenv("LANG", "en_US.UTF-8", 1);
        // `settings` dies with the fixture, so the record installed before is kept for TearDown()
        // to put back; otherwise the global pointer would dangle.
        previous = Pictorion::SetModeRecord(&settings);
    }
    void TearDown() override {
        Pictorion::SetModeRecord(previous);
        // Loading a legacy file raises this global flag, which would otherwise carry over into the
        // next test.
        Pictorion::SetLegacyImportPending(false);
        DocumentsFixture::TearDown();
    }
    // The legacy settings file of the user.
    void legacy(const std::string& text) { tree.write(".config/daubery/Daubery Preferences/Ada", text); }

    RAppState settings;
    RAppState* previous = nullptr;
};

TEST_F(GlobalSaveTest, DefaultsForANewUser) {
    // Neither 7 nor 9 is a default, so the values of 1 expected below must come from Load().
    settings.toolSounds = settings.menuHide = settings.helpSounds = 7;
    settings.speechState = 9;
    EXPECT_EQ(RGlobalSave().Load(), 0);
    EXPECT_EQ(settings.toolSounds, 1);
    EXPECT_EQ(settings.menuHide, 1);
    EXPECT_EQ(settings.helpSounds, 1);
    EXPECT_EQ(settings.manualAdvance, 0);
    EXPECT_EQ(settings.loopSlideShow, 0);
    EXPECT_EQ(settings.smallKidsMode, 0);
    EXPECT_EQ(settings.speechState, 1);
    EXPECT_EQ(settings.attachedSounds, 1);
    EXPECT_EQ(settings.alphabetText, "ABC");
    EXPECT_EQ(settings.projectText, "My Show");
    EXPECT_EQ(settings.emailName, "");
    EXPECT_FALSE(Pictorion::IsLegacyImportPending());
}

TEST_F(GlobalSaveTest, SettingsRoundTrip) {
    // Every on/off setting holds the opposite of its default for a new user, so one that was not
    // stored would come back changed.
    settings = {3, 1, 0, 2, 0, 0, 1, 1, "xyz", "Ocean", "Ada L.", "ada@example.org"};
    EXPECT_EQ(RGlobalSave().Save(), 0);
    restart();
    const auto stored = storedDomain()->get("Ada");
    // The on/off settings are stored as booleans in one section, while the speech and attached
    // sound states, 3 and 2 here, are integers under keys of their own.
    EXPECT_EQ(*stored->get("GlobalUser"),
              *Value::dictionary({{"ToolSnds", Value::boolean(false)},
                                  {"MenuHide", Value::boolean(false)},
                                  {"ManualAdvance", Value::boolean(true)},
                                  {"LoopSlideShow", Value::boolean(true)},
                                  {"SmallKidsMode", Value::boolean(true)},
                                  {"HelpSnds", Value::boolean(false)},
                                  {"ABCString", Value::string("xyz")},
                                  {"ProjectString", Value::string("Ocean")}}));
    EXPECT_EQ(stored->get("TextToSpeachStatePreferences")->asInteger(), 3);
    EXPECT_EQ(stored->get("AttachedSoundPreferences")->asInteger(), 2);
    RAppState before = settings;
    settings = {};
    EXPECT_EQ(RGlobalSave().Load(), 0);
    EXPECT_EQ(settings, before);
}

TEST_F(GlobalSaveTest, TextsKeepTheirLimits) {
    // The limit is 255 bytes. The two-byte last character would occupy bytes 255 and 256, so it is
    // dropped whole and 254 bytes remain; the plain 300-byte name below is cut to exactly 255.
    settings.projectText = std::string(254, 'p') + "\xC3\xA9"; // 256 bytes
    settings.emailName = std::string(300, 'n');
    RGlobalSave().Save();
    const auto stored = RUserFile().CopyUserValue("GlobalUser");
    EXPECT_EQ(stored->get("ProjectString")->asUTF8(), std::string(254, 'p'));
    EXPECT_EQ(RUserFile().CopyUserValue("EMail")->get("Name")->asUTF8(), std::string(255, 'n'));
}

TEST_F(GlobalSaveTest, ALongAlphabetTextInThePreferencesGivesTheDefault) {
    // A text that is too long is not cut but replaced by the default: 2000 bytes give "ABC", while
    // 1023 bytes still come back whole.
    RUserFile().SetSectionString("GlobalUser", "ABCString", std::string(2000, 'a').c_str());
    RGlobalSave().Load();
    EXPECT_EQ(settings.alphabetText, "ABC");
    RUserFile().SetSectionString("GlobalUser", "ABCString", std::string(1023, 'a').c_str());
    RGlobalSave().Load();
    EXPECT_EQ(settings.alphabetText, std::string(1023, 'a'));
}

TEST_F(GlobalSaveTest, LegacySettingsAreTakenOverOnce) {
    legacy("[GlobalUser]\nToolSnds=no\nMenuHide=off\nManualAdvance=yes\nLoopSlideShow=maybe\n"
           "ProjectString=Old Show\nABCString=" + std::string(2000, 'z') +
           "\n[EMail]\nName=Ada\n");
    RGlobalSave save;
    // The import is already recognised before Load(), as a legacy file exists and the user has no
    // settings stored.
    EXPECT_TRUE(save.IsImporting());
    EXPECT_EQ(save.Load(), 0);
    EXPECT_TRUE(Pictorion::IsLegacyImportPending());
    EXPECT_EQ(Pictorion::GetLegacyProfile().compare(Pictorion::GetLegacyPreferencesFile()), 0);
    EXPECT_EQ(settings.toolSounds, 0);
    EXPECT_EQ(settings.menuHide, 0);
    EXPECT_EQ(settings.manualAdvance, 1);
    EXPECT_EQ(settings.loopSlideShow, 0); // not a boolean: the default
    EXPECT_EQ(settings.helpSounds, 1);    // missing: the default
    EXPECT_EQ(settings.projectText, "Old Show");
    EXPECT_EQ(settings.alphabetText, std::string(2000, 'z')); // whole, the buffer grown
    EXPECT_EQ(settings.emailName, "Ada");
    EXPECT_EQ(settings.emailAddress, "");
    // Saving ends the import for this same object, not just for those made later.
    save.Save();
    EXPECT_FALSE(save.IsImporting());
    // Once saved, the preferences hold the settings and the old file is left.
    settings.toolSounds = 1;
    RGlobalSave later;
    EXPECT_FALSE(later.IsImporting());
    later.Load();
    EXPECT_EQ(settings.toolSounds, 0);
    // Read from the preferences, the alphabet text must fit 1023 bytes.
    EXPECT_EQ(settings.alphabetText, "ABC");
}

TEST_F(GlobalSaveTest, NoLegacyFileForANameThatIsNoFileName) {
    // ".." would lead to the parent directory and an empty name to the directory itself, so
    // neither gives a valid file.
    user.name = "..";
    EXPECT_FALSE(Pictorion::GetLegacyPreferencesFile().isValid());
    user.name.clear();
    EXPECT_FALSE(Pictorion::GetLegacyPreferencesFile().isValid());
}

TEST_F(GlobalSaveTest, WithoutAModeRecordNothingIsExchanged) {
    // Both calls report success with no record installed; the last check shows that Save() did not
    // even create the section.
    Pictorion::SetModeRecord(nullptr);
    EXPECT_EQ(RGlobalSave().Save(), 0);
    EXPECT_EQ(RGlobalSave().Load(), 0);
    EXPECT_FALSE(RUserFile().CopyUserValue("GlobalUser"));
}

} // namespace
