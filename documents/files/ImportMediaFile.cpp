/*
 * Routes a file to a reader by its type code or, when that is 0, by the end of its name, and hands
 * back the bytes in a new PolyBuf. Each reader sets *data only after its last check, so a non-zero
 * answer leaves no buffer behind; on success the caller owns the buffer until DisposePolyBuf.
 * Failures travel as status values, except that ImportAudioFile throws for a failed conversion and
 * ImportMediaFile turns that back into a status. Sounds known by type go through a temporary AIFF,
 * those known by name ending are read directly.
 */
#include "documents/files/ImportMediaFile.h"

#include "archive/objects/RFile.h"
#include "documents/files/FileTypes.h"
#include "documents/pictures/PictureFiles.h"
#include "framework/files/FileException.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"
#include "platform/core/Log.h"
#include "platform/core/Status.h"
#include "platform/fs/FileSystem.h"
#include "platform/movie/Movie.h"
#include "vdriver/sound/vdSoundImport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

namespace Pictorion {

namespace {

constexpr const char* kFileStrings = "FileStrings";
constexpr int32_t kStatusAccessDenied = -5000;
constexpr int32_t kFileFullMemory = 10103;
constexpr int32_t kFileDiskFull = 10313;

// A null text is accepted, so the readers can pass on the caller's optional errorText without
// testing it.
void setText(tString* text, const char* table, const char* key) {
    if (text) GetLocalizedString(*text, table, key);
}

std::string nameOf(const fileSpec& file) {
    char name[1024] = "";
    file.getName(name, sizeof name);
    return name;
}

// The last three letters of the file's name, lower-cased.
std::string endingOf(const fileSpec& file) {
    // Letters are counted from the end, without looking for a dot: Photo.JPEG gives peg and
    // scan.pict gives ict, hence the clipped endings compared in ImportMediaFile. A name of three
    // characters or fewer is kept whole.
    std::string name = nameOf(file);
    if (name.size() > 3) name.erase(0, name.size() - 3);
    // Without the cast, a byte above 127 could reach tolower as a negative number, for which its
    // result is undefined.
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// A buffer over a new block of ordinary memory, else of temporary memory;
// null when neither can be had.
PolyBuf* newBuffer(uint32_t bytes) {
    // An empty file still asks for one byte, so a null block means lack of memory and not a length
    // of zero.
    const uint32_t asked = bytes ? bytes : 1;
    if (void* block = memAllocPtr(asked)) {
        if (PolyBuf* buffer = new PolyBufMem(block)) return buffer;
        memFreePtr(block);
    } else if (void* temporary = TempAllocPtr(asked)) {
        if (PolyBuf* buffer = new PolyBufTempMem(temporary)) return buffer;
        TempFreePtr(temporary);
    }
    plat::logf(plat::LogLevel::Debug, "Not enough memory for mBuf=%ld\n", long(bytes));
    return nullptr;
}

// The whole file in memory. kImportNoData when it cannot be read, -108 when
// it cannot be held.
int32_t readIntoMemory(const fileSpec& file, PolyBuf** data, uint32_t* size) {
    RFile reader(file);
    const int64_t length = reader.GetSize();
    // The sign is tested before the unsigned cast below; a length of -1 would otherwise turn into
    // a huge number and be answered as lack of memory.
    if (length < 0) return kImportNoData;
    if (uint64_t(length) > kImportMaxBytes) return plat::kStatusMemory;
    // The unique_ptr frees the block on the failing returns below; release gives it to the caller
    // once the read is known to be complete.
    std::unique_ptr<PolyBuf> buffer(newBuffer(uint32_t(length)));
    if (!buffer) return plat::kStatusMemory;
    int64_t got = length;
    const int32_t read = reader.ReadFile(buffer->address(), &got);
    buffer->endAccess();
    // Comparing got with the length catches a read that ended early without an error status, so
    // part of a file does not become a data source.
    if (read != 0 || got != length) return kImportNoData;
    *data = buffer.release();
    // The cast loses nothing, since the limit above keeps the length at 536,870,912 or less.
    if (size) *size = uint32_t(length);
    return 0;
}

// The size reported is that of the JPEG record, not of the file on disk. Once wrapped, the record
// is no longer freed here but goes with the buffer.
int32_t importPicture(PolyBuf** data, const fileSpec& file, dcRect* bounds, uint32_t* size) {
    uint32_t bytes = 0;
    dcRect r{};
    memObject* record = ImportPictureFileAsJPEG(file, &bytes, &r);
    if (!record) return kImportNoData;
    PolyBuf* buffer = new PolyBufMemH(record);
    if (!buffer) {
        memFreeHandle(record);
        return plat::kStatusMemory;
    }
    *data = buffer;
    if (bounds) *bounds = r;
    if (size) *size = bytes;
    return 0;
}

int32_t importFlash(PolyBuf** data, const fileSpec& file, dcRect* bounds, uint32_t* size) {
    uint32_t bytes = 0;
    if (int32_t status = readIntoMemory(file, data, &bytes)) return status;
    dcRect r{};
    // The bounds are taken from the bytes just loaded; endAccess ends the access that address
    // began.
    GetFileMediaServices().GetFlashMovieBounds((*data)->address(), bytes, &r);
    (*data)->endAccess();
    if (bounds) *bounds = r;
    if (size) *size = bytes;
    return 0;
}

// Picks the text for the status importMovie ends with. Statuses without a case, such as the -1 of
// a failed read, are shown as no movie found.
const char* movieFailureKey(int32_t status) {
    switch (status) {
    case plat::kStatusParam:
        return "CantOpenAnyFile";
    case kStatusAccessDenied:
        return "CantOpenFile_NoAccess";
    case kFileFullMemory:
        return "PictureFullMemErr";
    case kFileDiskFull:
        return "CantSaveFile_DiskFull";
    default:
        return "CantOpenFile_NoMovieFound";
    }
}

// A movie file: checked and measured by the movie layer, its bytes the
// data source.
int32_t importMovie(PolyBuf** data, const fileSpec& file, dcRect* bounds, uint32_t* size,
                    tString* errorText) {
    int32_t status = 0;
    std::unique_ptr<plat::Movie> movie;
    plat::FileStatus st;
    // The first test that fails decides the status, and through it the text shown: the file's
    // status, then denied access, then the size limit, then the opening itself. An access failure
    // other than EACCES is not judged here and falls through to the later tests.
    if (int error = plat::statPath(file.path(), st))
        status = plat::statusFromErrno(error);
    else if (plat::accessPath(file.path(), 4) == EACCES)
        status = kStatusAccessDenied;
    else if (st.size > kImportMaxBytes)
        status = kFileFullMemory;
    else
        status = plat::Movie::openRange(file.path(), 0, st.size, {}, &movie);
    uint32_t bytes = 0;
    if (status == 0) {
        status = readIntoMemory(file, data, &bytes);
        // The memory status has no case in movieFailureKey; changed to 10103 it gets the
        // full-memory text instead of the default one.
        if (status == plat::kStatusMemory) status = kFileFullMemory;
    }
    if (status != 0) {
        setText(errorText, kFileStrings, movieFailureKey(status));
        return status;
    }
    // The opened movie serves only for checking and measuring and is destroyed on return; the
    // buffer holds its own copy of the bytes.
    if (bounds) *bounds = {0, 0, int16_t(movie->width()), int16_t(movie->height())};
    if (size) *size = bytes;
    return 0;
}

// The AIFF and WAVE readers: the file into the program's sound container.
int32_t readSound(PolyBuf** data, const fileSpec& file, uint32_t* size, tString* errorText) {
    RFile reader(file);
    void* image = nullptr;
    int64_t length = reader.GetSize();
    if (length < 0 || uint64_t(length) > kImportMaxBytes ||
        ReadWholeFile(reader, &image, &length) != 0) {
        // When the size test failed, image is still null, which free accepts.
        std::free(image);
        setText(errorText, kFileStrings, "CantOpenFile_NoAccess");
        return kImportNoData;
    }
    uint32_t bytes = 0;
    uint16_t code = 0;
    // The container is a block of its own, so the file image can be freed before the result is
    // judged.
    void* container = vdSoundImportFile(image, uint32_t(length), kvdImportConvert, &bytes, &code);
    std::free(image);
    // A code may come together with a container; the sound is then still handed over and only the
    // text tells of the code. Without a container a text is set even for code 0, which gives
    // InternalError.
    if (!container || code != 0) {
        tString text;
        SetAudioErrorText(&code, file, &text);
        if (errorText) *errorText = text;
    }
    if (!container) return kImportNoData;
    PolyBuf* buffer = new PolyBufMem(container);
    if (!buffer) {
        memFreePtr(container);
        return plat::kStatusMemory;
    }
    *data = buffer;
    if (size) *size = bytes;
    return 0;
}

// The 0 only chooses between the two picture kinds, so it has no bearing on sounds.
bool isSoundType(uint32_t type) {
    return GetContentKindForFileType(type, 0) == kContentSound;
}

} // namespace

// The order of the tests matters: codes 4 and 8 lie inside the 1 to 11 range and must be picked
// out before it. The code is also an output, since 4 is cleared in the caller's variable.
void SetAudioErrorText(uint16_t* code, const fileSpec& file, tString* text) {
    if (!code || !text) return;
    if (*code == 0) {
        GetLocalizedString(*text, "ImportExport", "InternalError");
    } else if (*code == kvdImportShortData || *code == kvdImportNoMemory) {
        *text = tString("", 0);
        if (*code == kvdImportShortData) *code = 0;
    } else if (*code <= kvdImportBadFormat) {
        tString format;
        GetLocalizedString(format, "AudioErrorStrings", "UnknownFileFormat");
        std::string message = format.c_str();
        const std::string name = nameOf(file);
        // The search goes on behind the inserted name, so a name that itself contains %@ is not
        // replaced again. With a file called a%@ and a message starting with %@, the name fills
        // positions 0 to 2 and the search resumes at 3.
        for (size_t at = message.find("%@"); at != std::string::npos;
             at = message.find("%@", at + name.size()))
            message.replace(at, 2, name);
        *text = tString(message.c_str(), 0);
    }
}

// A failed conversion leaves by exception, but a failed read of the converted file comes back as
// the return value, so direct callers have to handle both.
int32_t ImportAudioFile(PolyBuf** data, const fileSpec& file, uint32_t* size, tString* errorText,
                        SoundImportProgress progress) {
    fileSpec aiff;
    if (int32_t status = fileMakeTempFile(&aiff)) throw CAException(status);
    const int32_t status = GetFileMediaServices().ExportSoundToAIFF(file, aiff, progress);
    if (status != 0) {
        aiff.remove();
        throw CAException(status);
    }
    // The AIFF is no longer needed once readSound returns, because the container is in memory, so
    // the file is removed whatever the result.
    const int32_t result = readSound(data, aiff, size, errorText);
    aiff.remove();
    return result;
}

int32_t ImportMediaFile(PolyBuf** data, uint32_t fileType, const fileSpec& file, dcRect* bounds,
                        uint32_t* size, tString* errorText, SoundImportProgress progress) {
    if (!data) return plat::kStatusParam;
    *data = nullptr;
    switch (fileType) {
    case fourCC("BMPf"):
    case fourCC("JPEG"):
    case fourCC("GIFf"):
    case fourCC("PICT"):
        return importPicture(data, file, bounds, size);
    case fourCC("SWFL"):
        return importFlash(data, file, bounds, size);
    case fourCC("MooV"):
    case fourCC("mpeg"):
    case fourCC("mpg4"):
        return importMovie(data, file, bounds, size, errorText);
    // Only type 0 gets past the switch; every other type returns from inside it, so the name's
    // ending cannot overrule a given type.
    case 0:
        break;
    default:
        // The answer is 0 while *data is still null, so callers must test *data as well as the
        // status.
        if (!isSoundType(fileType)) return 0;
        try {
            return ImportAudioFile(data, file, size, errorText, progress);
        } catch (const CAException& failure) {
            return failure.status();
        }
    }
    const std::string ending = endingOf(file);
    if (ending == "swf") return importFlash(data, file, bounds, size);
    if (ending == "pic" || ending == "ict" || ending == "jpg" || ending == "peg" ||
        ending == "bmp")
        return importPicture(data, file, bounds, size);
    if (ending == "aif" || ending == "wav") return readSound(data, file, size, errorText);
    // These endings fail at once, without the dialog shown for unknown ones.
    if (ending == "txt" || ending == "pcm") return kImportNoData;
    GetFileMediaServices().RunUnknownFileKindDialog();
    return 0;
}

std::vector<uint32_t> GetSupportedAudioFileTypes() {
    try {
        return GetFileMediaServices().GetSupportedFileTypes();
    } catch (const CAException&) {
        return {};
    }
}

void DisposePolyBuf(PolyBuf* data) {
    delete data;
}

} // namespace Pictorion
