/*
 * Checks which alert ReportFileError shows for a code, and how file types map to content kinds,
 * name extensions and companion resource types, and are found again from a file's name. The alert
 * tests set the inherited alerts and media state, call ReportFileError and then read alerts.shown,
 * which keeps growing until a test clears it. The type tests need no fixture and run through
 * tables of inputs and expected results. One of them writes real files into a temporary folder,
 * because there the stored type belongs to a file on disk.
 */
#include "documents/DocumentServices.h"
#include "framework/config/shellServices.h"
#include "documents/files/FileTypes.h"
#include "documents/files/ReportFileError.h"
#include "documents/tests/files/FileUtilitiesFixture.h"
#include "platform/core/tests/TempFolder.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

namespace filestest {
namespace {

using namespace Pictorion;

// Adds nothing to its base. It gives these tests a suite name of their own while they use the
// inherited alerts and media members.
class ReportFileErrors : public FileUtilitiesTest {};

TEST_F(ReportFileErrors, EachCodeShowsItsTextWithItsKind) {
    const struct {
        const char* code; // four characters, or a number
        const char* text;
        int16_t kind;
    } cases[] = {
        {"10103", "FileStrings.PictureFullMemErr", 4},
        {"10300", "FileStrings.FileLocked", 4118},
        {"10313", "FileStrings.CantSaveFile_DiskFull", 4},
        {"10354", "FileStrings.CantSaveFile_TooLongPath", 4},
        {"AbsF", "FileStrings.CannotFindRecentFile", 4106},
        {"EPnP", "FileStrings.CantExportFile_NoAccess", 4},
        {"EssM", "FileStrings.CantExportProjectAsMovie", 4},
        {"FSMO", "FileStrings.CantSaveFile_ModifiedOutside", 4118},
        {"FeNs", "FileStrings.CantExportFile_FileNameDoesNotSupported", 4},
        {"FeTL", "FileStrings.CantExportFile_TooLongPath", 4},
        {"FoNs", "FileStrings.CantOpenFile_FileNameDoesNotSupported", 4},
        {"FsNs", "FileStrings.CantSaveFile_FileNameDoesNotSupported", 4},
        {"PFnA", "FileStrings.CantOpenFileWithNoName_NoAccess", 4},
        {"R_bs", "FileStrings.CantReplaceFile_Busy", 4},
        {"SPdf", "FileStrings.CantSaveFile_DiskFull", 4},
        {"SSdf", "FileStrings.CantSaveFile_DiskFull", 4},
        {"SPmf", "SavingPicture.NotEnoughMemory", 4},
        {"SSlf", "FileStrings.CantSaveFile_FileAccess", 4118},
        {"SSmf", "FileStrings.NotEnoughMemoryToSave", 4},
        {"SvEr", "FileStrings.CantSaveFile", 4},
        {"fBsy", "FileStrings.CantSaveFile_Busy", 4},
        {"-43", "FileStrings.GeneralErrorOccured", 4},
        {"XXXX", "FileStrings.GeneralErrorOccured", 4},
    };
    for (const auto& c : cases) {
        const std::string name = c.code;
        // The last character decides how the code is read, so "-43" counts as a number despite its
        // minus sign, while "R_bs" is packed by code4. A four-character code ending in a digit
        // would go to std::stoi and throw if it did not begin with a number.
        const int32_t code = std::isdigit(static_cast<unsigned char>(name.back()))
                                 ? std::stoi(name)
                                 : int32_t(code4(name));
        // Without this the record would still hold the earlier cases, and both the count of one
        // and shown[0] would be wrong from the second case on.
        alerts.shown.clear();
        // The same 2 is expected back from ReportFileError below, which shows that the alert's
        // answer is passed on as the result.
        alerts.answer = 2;
        EXPECT_EQ(ReportFileError(code, 0), 2) << name;
        // Must be an ASSERT: shown[0] is read next and would be out of range if no alert came. A
        // failure here ends the test, so later cases are not run.
        ASSERT_EQ(alerts.shown.size(), 1u) << name;
        EXPECT_EQ(alerts.shown[0].text, c.text) << name;
        EXPECT_EQ(alerts.shown[0].kind, c.kind) << name;
    }
}

TEST_F(ReportFileErrors, FEMOShowsNothing) {
    // No alert means no answer to pass on, so the result is a fixed value here.
    EXPECT_EQ(ReportFileError(kFileErrorSilent, 0), 19791);
    EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(ReportFileErrors, TheDiskSpaceTextNamesTheScreen) {
    for (const char* code : {"EPdf", "ESdf", "ESmf"}) {
        const int32_t value = int32_t(code4(code));
        // Each code is reported twice, first with the easel and then without, so even entries of
        // alerts.shown belong to the easel. The record is not cleared in between, because the
        // order is what the checks below rely on.
        media.easel = true;
        ReportFileError(value, 0);
        media.easel = false;
        ReportFileError(value, 0);
    }
    // Three codes reported twice make six. The loop below indexes up to shown[5], so a shorter
    // record has to stop the test here.
    ASSERT_EQ(alerts.shown.size(), 6u);
    // With i = 2, entry 2 is "ESdf" with the easel and entry 3 the same code without it.
    for (size_t i = 0; i < 6; i += 2) {
        EXPECT_EQ(alerts.shown[i].text, "FileStrings.CantExportObject_DiskSpaceRequired");
        EXPECT_EQ(alerts.shown[i + 1].text, "FileStrings.CantExportSSObject_DiskSpaceRequired");
    }
}

TEST(FileTypes, ContentKinds) {
    const struct {
        const char* type;
        // Decides between the two picture kinds: JPEG gives tMBM with 1 and tBMP with 0. Movies do
        // not depend on it, as MooV with 0 and mpg4 with 1 both give tMOV.
        int16_t moveable;
        const char* kind;
    } cases[] = {
        {"MooV", 0, "tMOV"}, {"mpg4", 1, "tMOV"}, {"WAVE", 0, "tWAV"}, {"Mp3 ", 0, "tWAV"},
        {"AIFC", 1, "tWAV"}, {"SWFL", 0, "tSWF"}, {"JPEG", 1, "tMBM"}, {"JPEG", 0, "tBMP"},
        {".SGI", 2, "tBMP"}, {"PNGf", 1, "tMBM"}, {"TEXT", 0, "nTyp"}, {"swfl", 0, "nTyp"},
    };
    // Types are compared with their case, so "SWFL" is tSWF but "swfl" falls to nTyp. Short names
    // carry a trailing space to fill four characters, as in "Mp3 ".
    for (const auto& c : cases)
        EXPECT_EQ(GetContentKindForFileType(code4(c.type),
                                            c.moveable),
                  code4(c.kind))
            << c.type << " " << c.moveable;
}

TEST(FileTypes, ExtensionsAndCompanions) {
    const struct {
        uint32_t type;
        const char* extension;
    } cases[] = {
        {fourCC("BMPf"), "bmp"},  {fourCC("IPOD"), "m4v"}, {fourCC("JPEG"), "jpg"},
        {fourCC("MooV"), "mov"},  {fourCC("PDF "), "pdf"}, {fourCC("PICT"), "pict"},
        {fourCC("PSD "), "psd"},  {fourCC("SWFL"), "swf"}, {fourCC("StMc"), ""},
        {fourCC("StWn"), "exe"},  {fourCC("TIFF"), "tiff"}, {fourCC("ToGo"), "togo"},
        {fourCC("mpeg"), "mpeg"}, {fourCC("mpg4"), "mp4"}, {GetPictureFileType(), "dbx"},
        {GetTemplateFileType(), "dbt"}, {fourCC("DBSS"), "dbp"}, {fourCC("GIFf"), ""},
    };
    // A type without an extension has to give an empty string and not null, since EXPECT_STREQ
    // tells the two apart.
    for (const auto& c : cases)
        EXPECT_STREQ(GetExtensionForFileType(c.type), c.extension) << c.type;
    for (uint32_t type : {fourCC("tSWF"), fourCC("tWAV"), fourCC("t3DA"), fourCC("tBMP")})
        EXPECT_EQ(GetCompanionResourceType(type), fourCC("tTHM"));
    EXPECT_EQ(GetCompanionResourceType(fourCC("tTXT")), fourCC("tATX"));
    // Types with no companion give 0, and so does a type of 0.
    for (uint32_t type : {fourCC("tSTM"), fourCC("tMOV"), fourCC("tMBM"), 0u})
        EXPECT_EQ(GetCompanionResourceType(type), 0u);
}

// A file's type from its stored type and its name's ending: the ending
// wins, both agreeing give their class, and a name that tells nothing
// leaves the stored type when it is one the program reads.
TEST(FileTypes, TheStoredTypeAndTheNamesEndingGiveTheType) {
    const struct {
        // Case does not matter and the last dot counts: "photo.JPG" gives JPEG over a stored PICT,
        // and "a.b.wav" gives WAVE.
        const char* name;
        uint32_t stored; // 0: none written
        // A stored type may come back in another form: "BMP " with a bare name becomes BMPf.
        uint32_t type;
    } cases[] = {
        {"photo.JPG", fourCC("PICT"), fourCC("JPEG")},
        {"song.aif", fourCC("AIFC"), fourCC("AIFF")},
        {"clip.au", fourCC("ULAW"), fourCC("AU  ")},
        {"picture", fourCC("BMP "), fourCC("BMPf")},
        {"noise", fourCC("MPG3"), fourCC("Mp3 ")},
        {"film", fourCC("MPG "), fourCC("mpeg")},
        {"other", fourCC("XYZW"), fourCC("nTyp")},
        {"x.MPEG", 0, fourCC("mpeg")},
        {"x.mpg4", 0, fourCC("nTyp")},
        {"find.savedsearch", 0, fourCC("SSQR")},
        {"song.band", 0, fourCC("band")},
        {"sun.bmp", 0, fourCC("BMPf")},
        {"sun.jpeg", 0, fourCC("JPEG")},
        {"sun.Gif", 0, fourCC("GIFf")},
        {"sun.tif", 0, fourCC("TIFF")},
        {"a.b.wav", 0, fourCC("WAVE")},
        {"voice.m4a", 0, fourCC("M4A ")},
        {"sun.txt", 0, fourCC("nTyp")},
        {"sun", 0, fourCC("nTyp")},
    };
    const plat::testing::TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = (folder / c.name).string();
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before its type is set or read.
        std::ofstream(path) << "x";
        const fileSpec file(path.c_str(), fileEncodingPOSIX);
        // With 0 the file gets no type at all, which leaves the name's ending as the one thing to
        // go by.
        if (c.stored) {
            ASSERT_EQ(file.setTypeAndCreator(c.stored, fourCC("test")), 0) << c.name;
        }
        EXPECT_EQ(GetFileTypeCode(file), c.type) << c.name;
        std::remove(path.c_str());
    }
    // The program's own documents by their endings and by their stored type.
    EXPECT_EQ(GetTypeOfNameEnding("a.dbx"), GetPictureFileType());
    EXPECT_EQ(GetTypeOfNameEnding("a.DBT"), GetTemplateFileType());
    // The name "show" has no ending, so the stored type has to decide. The same type and name give
    // the project type with true and nTyp with false, so the flag alone makes the difference.
    EXPECT_EQ(GetFileTypeCode(GetProjectFileType(), true, "show"), GetProjectFileType());
    EXPECT_EQ(GetFileTypeCode(GetProjectFileType(), false, "show"), fourCC("nTyp"));
}

} // namespace
} // namespace filestest
