// The kit's configuration, property lists, string tables and bundle files,
// read as the program reads them: profiles through the profile layer, the
// table of contents against the files it names, property lists and the
// merged string table through the property-list reader.

#include "content/tests/KitFixture.h"

#include "framework/config/profile.h"
#include "framework/tests/config/ProfileFixture.h"
#include "platform/core/PropertyList.h"
#include "platform/hitoolbox/DrawContext.h"
#include "vdriver/sound/vdSoundForms.h"

#include <set>

namespace {

namespace fs = std::filesystem;
using namespace kit;

// The profile layer started over a temporary bundle, reading the kit's
// files where they lie.
class KitProfiles : public ProfileFixture {
  protected:
    // On a POSIX platform path::c_str gives plain chars, which is the form passed on here together
    // with fileEncodingPOSIX.
    fileSpec at(const fs::path& p) const { return fileSpec(p.c_str(), fileEncodingPOSIX); }
    // Folds the return code into the text: a nonzero code becomes "<missing>", while a key that is
    // present but empty comes back as "". The tests rely on that difference, since
    // UserBaseSupportPath must be there and be empty.
    std::string get(const fileSpec& f, const char* section, const char* key) {
        char value[2050];
        const int32_t code = profileGetString(&f, section, key, value, sizeof value, nullptr);
        return code == 0 ? value : "<missing>";
    }
    std::vector<std::string> sections(const fileSpec& f) {
        // The vector starts zeroed, so a call that writes nothing leaves an empty list and the
        // walk below ends at once. Its size of 8192 also fits the uint16_t the call takes.
        std::vector<char> names(8192);
        // With both section and key null the call answers the names of the sections instead of a
        // value.
        EXPECT_EQ(profileGetString(&f, nullptr, nullptr, names.data(), uint16_t(names.size()),
                                   nullptr),
                  0);
        std::vector<std::string> out;
        // The names lie end to end, each closed by a zero byte, and an empty name ends the list.
        // For "TOC\0Easel\0\0" the pointer moves on by 4, then by 6, and stops at the last zero.
        for (const char* p = names.data(); *p; p += std::strlen(p) + 1)
            out.emplace_back(p);
        return out;
    }
    fileSpec cfg() const { return at(kit::resources() / "DBSX.cfg"); }
    fileSpec ini() const { return at(kit::resources() / "DBSX.ini"); }
};

// Walks the sections of DBSX.cfg and treats those with a "Disc" key as the table of contents. The
// files they name are looked up in the Resources folder, and the number of such sections is held
// against the fixture's list of archives.
TEST_F(KitProfiles, EveryTableOfContentsFileIsInTheBundle) {
    const fileSpec f = cfg();
    int contents = 0;
    for (const std::string& s : sections(f)) {
        // The same file holds settings such as DirectoryOrganization and Paths, so a section
        // without "Disc" is passed over and not counted.
        if (get(f, s.c_str(), "Disc") == "<missing>") continue;
        ++contents;
        EXPECT_EQ(get(f, s.c_str(), "Disc"), "1") << s;
        int n = 0;
        // The keys run File_0, File_1 and so on without a gap, because the first missing number
        // ends the list. With File_0 and File_2 alone, File_2 would not be looked at. After the
        // loop n is the number of files found.
        for (;; ++n) {
            const std::string file = get(f, s.c_str(), ("File_" + std::to_string(n)).c_str());
            if (file == "<missing>") break;
            EXPECT_TRUE(fs::is_regular_file(kit::resources() / file)) << s << ": " << file;
        }
        EXPECT_GE(n, 1) << s;
    }
    // Every archive of the kit but the system archive (opened by name) is
    // listed.
    EXPECT_EQ(contents, int(archiveNames().size()) - 1);
    // The count above would not notice a renamed section, so these are asked for by name.
    for (const char* name : {"Splash", "StarySky", "StartupMovie", "RDlgLogin", "General", "Easel",
                             "ColorPicker", "SmallPicker"})
        EXPECT_NE(get(f, name, "File_0"), "<missing>") << name;
}

TEST_F(KitProfiles, BothFolderSectionsGiveEveryKey) {
    const char* keys[] = {
        // Bundle items.
        "ApplicationResourcesPath", "DataPath", "GraphicsTransitionsPath", "SoundTransitionsPath",
        "SoundTransitionsFilePath",
        // Navigation folders.
        "RootFolderPath", "UsersPath", "UserPath", "DBXDocumentsPath", "EaselDocumentsPath",
        "PickerDocumentsPath", "TemporarySlidesPath", "EaselOpenDocumentPath",
        "EaselSaveDocumentPath", "PickerOpenDocumentPath", "PickerSaveDocumentPath",
        "OpenIdeaMachinePath", "ImportPicturePath", "ExportPicturePath", "ImportMoviePath",
        "ExportMoviePath", "ImportSoundPath", "UserDocumentsPath", "UserTemplatePath",
        "UserSupportPath", "TemporaryFolderPath", "ImportGarageBandSoundPath",
        "ExportIPodMoviePath", "UserBaseSupportPath",
        // Libraries.
        "InternalLibraryLocationPath", "CommonLibraryDirname", "UserLibraryPath",
        "LibraryInsideAppSupportSubPath", "CommonBackgroundsDirname", "CommonSoundsDirname",
        "CommonStampsDirname", "CommonStickersDirname", "CommonToonsDirname",
        "CommonIdeaGenDirname", "CommonMoviesDirName", "CommonFramesDirName",
        "UserBackgroundsDirname", "UserSoundsDirname", "UserStampsDirname",
        "UserStickersDirname", "UserToonsDirname", "UserIdeaGenDirname", "UserMoviesDirName",
        "UserFramesDirName", "CommonDefBackgroundFile", "CommonDefSoundsFile",
        "CommonDefStampsFile", "CommonDefStickerFile", "CommonDefToonFile",
        "CommonDefMoviesFile", "CommonDefFramesFile", "UserBackgroundFile", "UserSoundsFile",
        "UserStampsFile", "UserStickersFile", "UserToonsFile", "UserMoviesFile",
        "UserFramesFile"};
    // The loop below accepts an empty value, as only "<missing>" fails it. Values that matter are
    // therefore compared one by one after it.
    const fileSpec f = cfg();
    for (const char* section : {"DirectoryOrganization", "LoginlessDirectoryOrganization"})
        for (const char* key : keys)
            EXPECT_NE(get(f, section, key), "<missing>") << section << " " << key;
    // Only the support base may be empty; the bundle's own folders name the
    // bundle's Resources.
    EXPECT_EQ(get(f, "DirectoryOrganization", "UserBaseSupportPath"), "");
    // The placeholder is compared as raw text. The read hands it back unexpanded, so the spelling
    // in DBSX.cfg must match this one letter for letter.
    EXPECT_EQ(get(f, "DirectoryOrganization", "ApplicationResourcesPath"),
              "$(SYS_BUNDLE_RESORCES_PATH)");
    EXPECT_NE(get(f, "CDLock", "fileToLock"), "<missing>");
    EXPECT_EQ(get(f, "Paths", "UserLibPostFix"), ".dlb");
    EXPECT_NE(get(f, "Paths", "UntitledProjName"), "<missing>");
    EXPECT_NE(get(f, "PortfolioSettings", "MaxProjectSize"), "<missing>");
}

TEST_F(KitProfiles, TheInstalledLibraryFoldersAreThere) {
    // The installed location is the Resources folder joined with the common
    // library folder name; the six kinds the content check looks for.
    const fileSpec f = cfg();
    // A missing key needs no check of its own here: get then answers "<missing>", which becomes
    // part of the path, and the folder test below fails on it.
    const fs::path library = kit::resources() / get(f, "DirectoryOrganization", "CommonLibraryDirname");
    for (const char* key : {"CommonBackgroundsDirname", "CommonStickersDirname",
                            "CommonToonsDirname", "CommonSoundsDirname", "CommonStampsDirname",
                            "CommonMoviesDirName"})
        EXPECT_TRUE(fs::is_directory(library / get(f, "DirectoryOrganization", key))) << key;
}

TEST_F(KitProfiles, TheIniSectionsReadAsTheirReadersAsk) {
    const fileSpec f = ini();
    // Only receives the values. The loop checks the return code, which shows that the entry can be
    // read as a boolean, and does not look at what it says.
    uint16_t flag = 7;
    for (const auto& [section, key] :
         std::vector<std::pair<const char*, const char*>>{{"TOC", "Debug"},
                                                          {"TOC", "MCD"},
                                                          {"DebugSettings", "PromptForMissingCD"},
                                                          {"DebugSettings", "lowVol"},
                                                          {"GeneralSettings", "ShowSplashScreen"},
                                                          {"GeneralSettings", "StartInPicker"}})
        EXPECT_EQ(profileGetBool(&f, section, key, &flag), 0) << section << " " << key;
    // The splash stays off until the splash module is there.
    EXPECT_EQ(get(f, "GeneralSettings", "ShowSplashScreen"), "FALSE");
    // The resolutions have no defaults: they must be there.
    for (const char* section : {"MasterResolution", "MinResolution"})
        for (const char* key : {"width", "height", "depth"})
            EXPECT_NE(get(f, section, key), "<missing>") << section << " " << key;

    // Each module's canvas lies in the 800 x 600 design and names a layout
    // pair that General.qvk holds.
    const std::set<int> pairs = {30000, 30002, 30004, 30006};
    // A module's section must give four canvas numbers and a layout id. The reads take the full
    // range of their types, so the limits that count are the two checks at the end of the loop.
    for (const char* module : {"Splash", "Easel", "Picker", "SlideShow"}) {
        int16_t left = 0, top = 0, width = 0, height = 0;
        uint16_t layout = 0;
        EXPECT_EQ(profileGetShort(&f, module, "canvasLeft", &left, -32768, 32767), 0) << module;
        EXPECT_EQ(profileGetShort(&f, module, "canvasTop", &top, -32768, 32767), 0);
        EXPECT_EQ(profileGetShort(&f, module, "canvasWidth", &width, -32768, 32767), 0);
        EXPECT_EQ(profileGetShort(&f, module, "canvasHeight", &height, -32768, 32767), 0);
        EXPECT_EQ(profileGetUShort(&f, module, "layoutResID", &layout, 0, 65535), 0);
        // The int16_t values are widened to int before they are added, so a large left plus width
        // cannot wrap round and slip under the limit. For the easel, 112 + 600 = 712 and 48 + 452
        // = 500 both fit.
        EXPECT_TRUE(left >= 0 && top >= 0 && left + width <= 800 && top + height <= 600) << module;
        EXPECT_TRUE(pairs.count(layout)) << module;
    }
    // The easel's canvas is the 600 x 452 document at (112, 48).
    int16_t width = 0;
    profileGetShort(&f, "Easel", "canvasWidth", &width, 0, 32767);
    EXPECT_EQ(width, 600);
}

// A list that does not parse is reported here, and the caller gets an empty dictionary in its
// place, so that it can look up keys without testing for null first. Hence a dictionary in the
// caller's hands does not prove that the file was read; the failure recorded here does.
plat::ValueRef readList(const fs::path& p) {
    const plat::PropertyListRead r = plat::readPropertyListFile(p);
    EXPECT_TRUE(r.value) << p << " does not parse";
    return r.value ? r.value : plat::Value::dictionary();
}

// Goes from the general to the particular: first that the five lists parse, then the defaults, the
// log-in labels and the help ids. The labels and the help lists share the numbers 777 and 778,
// with three and five entries, and must change together.
TEST(KitPropertyLists, EveryListParsesAndHoldsItsKeys) {
    for (const char* name : {"GlobalDefaults.plist", "UserDefaults.plist", "TextObjects.plist",
                             "AutoHelp.plist", "ExtendedHelp.plist"})
        EXPECT_TRUE(readList(kit::resources() / name)->asDictionary()) << name;

    const plat::ValueRef global = readList(kit::resources() / "GlobalDefaults.plist");
    // No default for "LastLoginUser": an empty one would keep the global
    // preferences from ever being written at shutdown.
    EXPECT_FALSE(global->get("LastLoginUser"));
    EXPECT_EQ(global->get("Loginless")->asInteger(), 0);
    EXPECT_EQ(global->get("AdministratorName")->asUTF8(), "plumtreefox");
    EXPECT_EQ(global->get("Skip Startup Movie")->asBoolean(), false);

    const plat::ValueRef user = readList(kit::resources() / "UserDefaults.plist");
    const plat::ValueRef globalUser = user->get("GlobalUser");
    // Stops the test here, because the loop below goes through this pointer.
    ASSERT_TRUE(globalUser);
    for (const char* key :
         {"ToolSnds", "MenuHide", "ManualAdvance", "LoopSlideShow", "SmallKidsMode", "HelpSnds"})
        EXPECT_TRUE(globalUser->get(key) && globalUser->get(key)->asBoolean()) << key;
    EXPECT_EQ(user->get("TextToSpeachStatePreferences")->asInteger(), 1);
    EXPECT_EQ(user->get("AttachedSoundPreferences")->asInteger(), 1);

    // The log-in labels: three of the log-in set, five of the
    // administrator's, each with text and three colours.
    const plat::ValueRef text = readList(kit::resources() / "TextObjects.plist");
    EXPECT_EQ(text->get("defaultFontName")->asUTF8(), "Andika");
    const plat::ValueRef login = text->get("LoginDialog");
    ASSERT_TRUE(login);
    // Gives the keys "777/1" to "777/3" and "778/1" to "778/5"; the number after the slash counts
    // from 1.
    for (const auto& [resource, count] : {std::pair{777, 3}, std::pair{778, 5}})
        for (int n = 1; n <= count; ++n) {
            const std::string key = std::to_string(resource) + "/" + std::to_string(n);
            const plat::ValueRef item = login->get(key);
            ASSERT_TRUE(item) << key;
            // A text that is not a string counts as empty through value_or, so it fails in the
            // same way as a blank label.
            EXPECT_FALSE(item->get("text")->asUTF8().value_or("").empty()) << key;
            // The null test comes first so that count() is reached only on a real list. It is an
            // ASSERT because the loop below takes entries 0 to 2, which must exist. More than
            // three colours are allowed, and each needs at least three components.
            ASSERT_TRUE(item->get("colors") && item->get("colors")->count() >= 3) << key;
            for (size_t k = 0; k < 3; ++k)
                EXPECT_GE(item->get("colors")->at(k)->count(), 3u) << key;
        }
    // The loop proves that five labels exist but not that they are the last, so the next key is
    // tried and must be absent.
    login->get("778/6") ? ADD_FAILURE() << "a sixth label" : SUCCEED();

    // Help: one id a button record, -1 until the help is written.
    for (const char* name : {"AutoHelp.plist", "ExtendedHelp.plist"}) {
        // These lists are read by position from 0, unlike the label keys, which count from 1. The
        // ids are kept as strings, hence the comparison with "-1" and not with a number.
        const plat::ValueRef help = readList(kit::resources() / name);
        EXPECT_EQ(help->get("777")->count(), 3u) << name;
        EXPECT_EQ(help->get("778")->count(), 5u) << name;
        EXPECT_EQ(help->get("778")->at(0)->asUTF8(), "-1") << name;
    }
}

TEST(KitStrings, TheKeysUsedAsDataAndShownAtStartAreThere) {
    const plat::ValueRef t = readList(kit::resources() / "en.lproj/Localizable.strings");
    // Tells three cases apart: an absent key gives "<missing>", a value that is not a string gives
    // "", and otherwise the text itself comes back. Checks against "<missing>" alone therefore ask
    // for presence, not for content.
    auto text = [&](const char* key) {
        const plat::ValueRef v = t->get(key);
        return v ? v->asUTF8().value_or("") : std::string("<missing>");
    };
    // The name must agree with defaultFontName in TextObjects.plist, and the font file and its
    // licence must lie in the bundle beside it.
    EXPECT_EQ(text("Dialog.DefaultTextFont"), "Andika");
    EXPECT_TRUE(fs::exists(kit::resources() / "Fonts/Andika-Regular.ttf"));
    EXPECT_TRUE(fs::exists(kit::resources() / "Fonts/Andika-LICENCE.txt"));

    // The legal alphabet: letters with accents, digits, space, hyphen, and
    // no more than the 256 bytes the dialog reads.
    const std::string alphabet = text("LoginAlphabet.LegalAlphabet");
    // The size is counted in bytes of UTF-8, not in letters: "a" takes one byte and "é" two, so
    // accented letters use up the limit twice as fast. Should the key be missing, the 9 bytes of
    // "<missing>" pass here, but the search for "a" below fails.
    EXPECT_LE(alphabet.size(), 256u);
    for (const char* c : {"a", "Z", "0", "9", " ", "-", "é", "Ñ", "ü"})
        EXPECT_NE(alphabet.find(c), std::string::npos) << c;
    // A plain byte search is enough for these. In UTF-8 the bytes of an accented letter are all
    // 0x80 or above, so an ASCII character cannot be found inside one.
    for (const char* c : {"/", ":", ".", ",", "\t"})
        EXPECT_EQ(alphabet.find(c), std::string::npos) << c;

    const char* keys[] = {
        "Untitled", "Your Name", "OK", "Cancel", "Don't Save", "Don't show this message again.",
        "NotCapitalizedQuit", "RETRY", "YES", "NO", "SAVE", "ADD ITEM", "REPLACE", "DELETE",
        "CHANGE", "QUIT", "CONTINUE", "TRY AGAIN", "REMOVE", "FIND", "REMOVE ALL MISSING",
        "INSTALL", "Update Now", "Update Later", "SAVE AS", "EXPORT AS",
        "General.RequestedResourceNotFound", "General.DefaultABCString",
        "General.DefaultProjectString", "RDlgWarnings.NameAlreadyUsed",
        "CheckFreeSpaceString.TitleInit", "CheckFreeSpaceString.MessageInit",
        "CheckFreeSpaceString.Title", "CheckFreeSpaceString.Message",
        "HardwareStrings.MacOSLow.title", "HardwareStrings.MacOSLow.body",
        "HardwareStrings.MacOSLow.button", "HardwareStrings.MacOSLow.updateButton",
        "HardwareStrings.MacOSLow.dontShow", "HardwareStrings.MacOSWrong.title",
        "HardwareStrings.MacOSWrong.body", "HardwareStrings.MacOSWrong.button",
        "HardwareStrings.MacOSWrong.updateButton", "HardwareStrings.AudioDeviceFailure.Title",
        "HardwareStrings.AudioDeviceFailure.Body", "HardwareStrings.AudioDeviceFailure.Button",
        "HardwareStrings.MonitorSettingsMustBeChanged", "HardwareStrings.Low_QT_Version",
        "FileStrings.CantOpenFileWithNoName_NoAccess", "FileStrings.CantOpenFile_TooLongPath",
        "FileStrings.CantLogin_InvalidName", "FileStrings.nameAlreadyInList",
        "ContentStrings.volNotPrsntStartUp", "ContentStrings.volNotPrsntTwo",
        "ContentStrings.volNotPrsntThree", "ContentStrings.volNotPrsntLocal",
        "ContentStrings.AreYouSureQuit", "ContentStrings.EjectOtherCDs",
        "GeneralStrings.AppName", "RDeleter.DeleteSpecifiedUser",
        "RDeleter.DeleteSelectedUsers", "RDeleter.DeleteUser_NoAccess",
    };
    for (const char* key : keys)
        EXPECT_NE(text(key), "<missing>") << key;
    // Alerts split at a blank line into title and message.
    EXPECT_NE(text("General.RequestedResourceNotFound").find("\n\n"), std::string::npos);
    // Every label of the log-in panel is a plain key of its own.
    const plat::ValueRef labels = readList(kit::resources() / "TextObjects.plist")->get("LoginDialog");
    // The "text" of a label is not what is shown but a key into the string table, so a label added
    // to TextObjects.plist needs an entry in Localizable.strings. The temporary string behind
    // c_str() lives until the whole statement ends, after text() has returned.
    for (const auto& [key, item] : *labels->asDictionary())
        EXPECT_NE(text(item->get("text")->asUTF8()->c_str()), "<missing>") << key;
}

TEST(KitBundleFiles, TheSkinButtonsAndClickAreThere) {
    // Read as the skinned windows read them.
    const fs::path skin = kit::resources() / "AlertBgImages";
    // Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
    // lambda that returns an image. Callers that must stop on a null image assert it themselves.
    auto load = [](const fs::path& p) {
        plat::CGImageRef image = plat::loadImageFile(p, plat::CGImageAlphaInfo::PremultipliedFirst);
        EXPECT_TRUE(image) << p;
        return image;
    };
    // Corners are 198 x 102, edges are 16 pixels in their short direction, and the centre is 16 x
    // 16. Four corners without any middle make the bare window: 198 + 198 = 396 wide and 102 + 102
    // = 204 high.
    struct Tile {
        const char* name;
        int width, height;
    } tiles[] = {{"TopLeft", 198, 102},   {"TopMiddle", 16, 102},   {"TopRight", 198, 102},
                 {"LeftMiddle", 198, 16}, {"Middle", 16, 16},       {"RightMiddle", 198, 16},
                 {"BottomLeft", 198, 102}, {"BottomMiddle", 16, 102}, {"BottomRight", 198, 102}};
    std::map<std::string, plat::CGImageRef> images;
    for (const Tile& t : tiles) {
        plat::CGImageRef image = load(skin / (std::string(t.name) + ".png"));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, t.width) << t.name;
        EXPECT_EQ(image->height, t.height) << t.name;
        images[t.name] = image;
    }
    // The bare window (396 x 204) is opaque in its body, inset 30, 57, 49
    // and 55, and clear at its very corners.
    auto alpha = [&](const char* tile, int x, int y) {
        // The top byte of the pixel is its alpha. The name must be one of the tiles loaded above,
        // because operator[] would add a null image for an unknown one and the dereference would
        // follow it.
        return plat::imagePixelPremultiplied(*images[tile], x, y) >> 24;
    };
    EXPECT_EQ(alpha("TopLeft", 100, 80), 0xFFu);
    // This is (112, 32) in the tile, which is (310, 134) in the bare window. That leaves 86 pixels
    // to the right edge and 70 to the bottom, more than the largest inset of 57.
    EXPECT_EQ(alpha("BottomRight", 198 - 56 - 30, 102 - 50 - 20), 0xFFu);
    EXPECT_LT(alpha("TopLeft", 2, 2), 0x20u);
    // Mirrors the point (2, 2) of the first corner: 198 - 1 - 2 = 195 and 102 - 1 - 2 = 99. The
    // bound of 0x20 lets a faint trace remain instead of asking for full transparency.
    EXPECT_LT(alpha("BottomRight", 195, 99), 0x20u);
    // The body is the skinned windows' background colour (109, 137, 187).
    EXPECT_EQ(plat::imagePixelPremultiplied(*images["Middle"], 8, 8), 0xFF6D89BBu);

    for (const char* look : {"", "_hl"})
        for (const char* piece : {"left", "mid", "right"}) {
            // Gives six files, from btn_left_bg.png to btn_right_bg_hl.png. They share one height,
            // while their widths are left open.
            const std::string name = std::string("btn_") + piece + "_bg" + look + ".png";
            plat::CGImageRef image = load(skin / "Buttons" / name);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->height, 36) << name;
        }

    const auto aiff = readFile(skin / "ButtonSound.aiff");
    // readFile answers null for a file it cannot open, and the next check dereferences the result.
    ASSERT_TRUE(aiff);
    vdsound::AiffInfo info;
    // Must hold before info is read, since the frame count is taken from what this call filled in.
    ASSERT_EQ(vdsound::vdAiffCheck(*aiff, &info), 0);
    EXPECT_GT(info.frames, 1000u);

    EXPECT_EQ(load(kit::resources() / "Daubery.png")->width, 256);
}

} // namespace
