/*
 * Turns a file failure's code into a localized alert and returns the alert's answer.
 * ReportFileError first answers the silent code without showing an alert; for other codes errorFor
 * picks a text key, an alert kind and a string table, and the text fetched with them goes to the
 * alert driver. A code that neither table holds still gets an alert, with a general text.
 */
#include "documents/files/ReportFileError.h"

#include "documents/files/FileMediaServices.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"

#include <array>

namespace Pictorion {

namespace {

constexpr const char* kFileStrings = "FileStrings";
constexpr int16_t kPlain = 4;
constexpr int16_t kSaveAs = 4118;
constexpr int16_t kFind = 4106;

struct FileError {
    int32_t code;
    const char* key;
    int16_t kind;
    // An entry that leaves this out reads from "FileStrings"; only the 'SPmf' entry names another
    // table.
    const char* table = kFileStrings;
};

// The array of five is four characters and the terminator, so a literal of another length, such as
// "Abs", does not compile.
constexpr int32_t code(const char (&c)[5]) {
    return int32_t(fourCC(c));
}

// The disk-space codes of the exporters, whose text names the screen.
constexpr std::array kDiskSpaceCodes = {code("EPdf"), code("ESdf"), code("ESmf")};

constexpr std::array kFileErrors = {
    FileError{10103, "PictureFullMemErr", kPlain},
    FileError{10300, "FileLocked", kSaveAs},
    FileError{10313, "CantSaveFile_DiskFull", kPlain},
    FileError{10354, "CantSaveFile_TooLongPath", kPlain},
    FileError{code("AbsF"), "CannotFindRecentFile", kFind},
    FileError{code("EPnP"), "CantExportFile_NoAccess", kPlain},
    FileError{code("EssM"), "CantExportProjectAsMovie", kPlain},
    FileError{code("FSMO"), "CantSaveFile_ModifiedOutside", kSaveAs},
    FileError{code("FeNs"), "CantExportFile_FileNameDoesNotSupported", kPlain},
    FileError{code("FeTL"), "CantExportFile_TooLongPath", kPlain},
    FileError{code("FoNs"), "CantOpenFile_FileNameDoesNotSupported", kPlain},
    FileError{code("FsNs"), "CantSaveFile_FileNameDoesNotSupported", kPlain},
    FileError{code("PFnA"), "CantOpenFileWithNoName_NoAccess", kPlain},
    FileError{code("R_bs"), "CantReplaceFile_Busy", kPlain},
    FileError{code("SPdf"), "CantSaveFile_DiskFull", kPlain},
    FileError{code("SSdf"), "CantSaveFile_DiskFull", kPlain},
    FileError{code("SPmf"), "NotEnoughMemory", kPlain, "SavingPicture"},
    FileError{code("SSlf"), "CantSaveFile_FileAccess", kSaveAs},
    FileError{code("SSmf"), "NotEnoughMemoryToSave", kPlain},
    FileError{code("SvEr"), "CantSaveFile", kPlain},
    FileError{code("fBsy"), "CantSaveFile_Busy", kPlain},
};

// The disk-space codes are kept apart because their key depends on whether the easel is current at
// the time of the call, which a constant table cannot hold. 0 has no case of its own and would get
// the general text, so a caller reports failures only.
FileError errorFor(int32_t value) {
    for (int32_t disk : kDiskSpaceCodes)
        if (value == disk)
            return {value,
                    GetFileMediaServices().IsEaselCurrent()
                        ? "CantExportObject_DiskSpaceRequired"
                        : "CantExportSSObject_DiskSpaceRequired",
                    kPlain};
    for (const FileError& e : kFileErrors)
        if (e.code == value) return e;
    return {value, "GeneralErrorOccured", kPlain};
}

} // namespace

int16_t ReportFileError(int32_t value, int32_t) {
    if (value == kFileErrorSilent) return kFileErrorSilentAnswer;
    const FileError e = errorFor(value);
    tString text;
    GetLocalizedString(text, e.table, e.key);
    return VDriverRunAlert(text, e.kind, 0, nullptr, 0, 0);
}

} // namespace Pictorion
