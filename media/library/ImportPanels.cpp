// The entry into the photo and music library panels.
#include "media/library/ImportPanels.h"

#include "documents/files/ImportMediaFile.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/prefs/RUserFile.h"
#include "framework/memory/memory.h"
#include "frameworks/albumport/iAppsHelper.h"
#include "frameworks/albumport/iAppsImport.h"
#include "paintzone/PaintZoneServices.h"
#include "paintzone/canvas/RCanvasMedia.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/fs/FileRef.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace Pictorion {

namespace {

namespace fs = std::filesystem;

// LoadImportPanels gives this when there is no main bundle to take the folder from. The state of
// the folder itself is reported by the loader's own status.
constexpr int32_t kNoPlugInsFolder = -114;
constexpr uint32_t kMsgModalBegins = 5578;
constexpr uint32_t kMsgModalEnds = 5573;
// An image record: its picture after a 24-byte header.
constexpr size_t kRecordHeader = 24;

int32_t AlbumportLoader(const std::string& folder) {
    return iAppsImportLoadImportPanelsFromURL(plat::FileURL::fromPath(folder, true));
}

// Holds a callable at all times: SetPanelLoader puts AlbumportLoader in place of an empty loader,
// so LoadImportPanels calls it unchecked.
PanelLoader gLoader = AlbumportLoader;
// True only after the present loader has answered 0. A failed load leaves it false, and
// SetPanelLoader clears it.
bool gLoaded = false;

// Without paint zone services the message is dropped silently, so the panels can still run.
void Tell(uint32_t message, int16_t value) {
    if (RPaintZoneServices* services = GetPaintZoneServices()) {
        RMessage m(message, reinterpret_cast<void*>(intptr_t(1)), value);
        services->TellApplication(m);
    }
}

plat::ValueRef SavedOptions(const char* key) {
    return RUserFile().CopyUserValue(key);
}

// Null options leave the stored preference as it was rather than clearing it.
void SaveOptions(const char* key, const plat::ValueRef& options) {
    if (options) RUserFile().SetUserValue(options, key);
}

// The panel given back however the run ends.
struct Panel {
    // Null when the panel could not be made; the destructor then has nothing to dispose. Keep to
    // one Panel for each ref, since a copy would dispose the same panel twice.
    iAppsImportPanelRef ref = nullptr;
    ~Panel() {
        if (ref) iAppsImportPanelDispose(ref);
    }
};

// Single selection, files only, the options saved under the key.
bool Configure(iAppsImportPanelRef panel, const char* preference) {
    // The calls stop at the first one that does not answer 0, so a false result can leave the
    // panel partly set up. Both callers then give the panel up without running it.
    return iAppsImportPanelSetAllowsMultipleSelection(panel, false) == 0 &&
           iAppsImportPanelSetCanChooseDirectories(panel, false) == 0 &&
           iAppsImportPanelSetCanChooseFiles(panel, true) == 0 &&
           iAppsImportPanelSetOptions(panel, SavedOptions(preference)) == 0;
}

// The first chosen file of an OK run.
bool FirstChosen(iAppsImportPanelRef panel, fileSpec* file) {
    CFURLArrayRef urls = iAppsImportPanelCopyURLs(panel);
    // The file is left untouched when there is no usable first entry. Past this line it is
    // overwritten, even if the result then proves invalid and the answer is false.
    if (!urls || urls->empty() || !urls->front() || urls->front()->string().empty()) return false;
    *file = fileSpec(urls->front()->path().c_str(), fileEncodingPOSIX);
    return file->isValid();
}

// The page's picture written to a new private temporary file; its path.
std::string WritePageImage() {
    RPage* page = PaintZoneCurrentPage();
    if (!page || !page->GetPageData()) throw RMediaStatus{kLibraryPageImageNotWritten};
    page->GetPageData()->StoreCanvas(0);
    memObject* record = RenderPageToJPEG(*page);
    // A missing record gives size 0 and null bytes, so the one test below catches it together with
    // records that are too short or of another kind.
    const size_t size = record ? memGetHandleSize(record) : 0;
    const auto* bytes = record ? static_cast<const uint8_t*>(memDerefHandle(record)) : nullptr;
    // The record's picture is a JPEG or, rendered losslessly, a PNG; the
    // panel reads either by its signature.
    const auto picture = [&](std::initializer_list<uint8_t> signature) {
        // The length is tested before any byte is read: the two-byte JPEG signature needs a record
        // of at least 26 bytes, the four-byte PNG one at least 28.
        if (size < kRecordHeader + signature.size()) return false;
        size_t i = kRecordHeader;
        for (uint8_t b : signature)
            if (bytes[i++] != b) return false;
        return true;
    };
    // The null test must stay first, because picture() reads through bytes without checking it.
    // From here on the record has to be freed on each way out.
    if (!bytes || size <= kRecordHeader ||
        !(picture({0xFF, 0xD8}) || picture({0x89, 'P', 'N', 'G'}))) {
        if (record) memFreeHandle(record);
        throw RMediaStatus{kLibraryPageImageNotWritten};
    }
    std::error_code ec;
    std::string path = (fs::temp_directory_path(ec) / "daubery-page-XXXXXX").string();
    // mkstemp makes it exclusively, readable and writable by the user only.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        memFreeHandle(record);
        throw RMediaStatus{kLibraryPageImageNotWritten};
    }
    // Only the picture goes to the file: a record of 1024 bytes gives 1000, taken from offset 24.
    const size_t length = size - kRecordHeader;
    const bool written = ::write(fd, bytes + kRecordHeader, length) == ssize_t(length);
    // The bytes point into the record, so it can be freed only once the write is done.
    memFreeHandle(record);
    const int flushed = ::fsync(fd);
    ::close(fd);
    // An incomplete file is removed here because the caller gets no path to remove it by.
    if (!written || flushed != 0) {
        ::unlink(path.c_str());
        throw RMediaStatus{written ? int32_t(-errno) : kLibraryPageImageNotWritten};
    }
    // The file now belongs to the caller, who has to remove it.
    return path;
}

} // namespace

PanelLoader SetPanelLoader(PanelLoader loader) {
    // Without this the next LoadImportPanels would answer 0 at once and the new loader would never
    // run.
    gLoaded = false;
    return std::exchange(gLoader, loader ? std::move(loader) : PanelLoader(AlbumportLoader));
}

int32_t LoadImportPanels() {
    if (gLoaded) return 0;
    auto bundle = plat::Bundle::main();
    if (!bundle) return kNoPlugInsFolder;
    const int32_t status = gLoader((bundle->resourcesPath() / "PlugIns").string());
    gLoaded = status == 0;
    return status;
}

// A canvas with left 10, right 650, top 20 and bottom 500 gives 640.0 in the first four bytes and
// 480.0 in the last four.
std::array<uint8_t, 8> EaselSizeData(const dcRect& canvas) {
    const float size[2] = {float(canvas.right - canvas.left), float(canvas.bottom - canvas.top)};
    std::array<uint8_t, 8> out{};
    std::memcpy(out.data(), size, sizeof size);
    return out;
}

bool ReadPhotoOptions(const plat::ValueRef& options, int16_t* addToLibrary, int16_t* importAs,
                      int16_t* importHow) {
    if (!options || options->kind() != plat::ValueKind::Dictionary) return false;
    const plat::ValueRef add = options->get(kPhotoAddToLibraryKey);
    const plat::ValueRef as = options->get(kPhotoImportAsKey);
    const plat::ValueRef how = options->get(kPhotoImportHowKey);
    // All three values are looked up before any result is written, so a false answer leaves the
    // caller's variables alone.
    if (!add || !as || !how) return false;
    // A value may be a number or a boolean; one of another kind counts as 0 instead of failing.
    // With import-as 0, an add value of 5 gives the flag 1; with import-as 1 the flag is 0
    // whatever add holds.
    const auto number = [](const plat::ValueRef& v) -> int64_t {
        if (auto n = v->asInteger()) return *n;
        if (auto b = v->asBoolean()) return *b ? 1 : 0;
        return 0;
    };
    *importAs = int16_t(number(as));
    *importHow = int16_t(number(how));
    *addToLibrary = *importAs == 1 ? 0 : int16_t(number(add) != 0);
    return true;
}

// A missing argument, application, database or page picture is thrown; a failed load, a panel that
// cannot be set up and a run without a choice answer false. The results count only on true, since
// file may already be set when the options turn out unreadable.
bool ImportFromPhotoLibrary(fileSpec* file, int16_t* addToLibrary, int16_t* importAs,
                            int16_t* importHow, plat::ValueRef* options) {
    if (!file || !addToLibrary || !importAs || !importHow)
        throw RMediaStatus{kLibraryMissingArgument};
    if (LoadImportPanels() != 0) return false;
    const CFStringRef name = plat::makeString(kPhotoPanelClass);
    if (!iAppsImportSourceApplicationPresents(name)) throw RMediaStatus{kLibraryAppNotInstalled};
    if (!iAppsImportPanelIsThereIPhotoRecentDatabases()) throw RMediaStatus{kPhotoLibraryNoDatabase};
    Panel panel{iAppsImportPanelNew(name)};
    if (!panel.ref) return false;
    const std::string image = WritePageImage();
    // Declared after image, so it is destroyed first and its reference stays good. The file lasts
    // through the modal run and is removed on every later return.
    struct Remove {
        const std::string& path;
        ~Remove() { ::unlink(path.c_str()); }
    } remove{image};
    if (!Configure(panel.ref, kPhotoOptionsPreference)) return false;
    plat::ValueRef current = iAppsImportPanelOptions(panel.ref);
    plat::Dictionary entries;
    // The entries are a copy of what Configure restored, so earlier choices are carried along. The
    // two keys set below replace values saved from an earlier run, whose picture file is already
    // gone.
    if (current && current->kind() == plat::ValueKind::Dictionary) entries = *current->asDictionary();
    entries[kPhotoPageImagePathKey] = plat::Value::string(image);
    const std::array<uint8_t, 8> size = EaselSizeData(PaintZoneCanvasRect());
    entries[kPhotoEaselSizeKey] = plat::Value::data(plat::Data(size.begin(), size.end()));
    if (iAppsImportPanelSetOptions(panel.ref, plat::Value::dictionary(std::move(entries))) != 0)
        return false;
    // Nothing returns between the two messages, so a begin is matched by its end whatever the run
    // answers.
    Tell(kMsgModalBegins, 1);
    const int result = iAppsImportPanelRunModalForTypes(panel.ref, nullptr);
    Tell(kMsgModalEnds, 0);
    if (result != 1 || !FirstChosen(panel.ref, file)) return false;
    const plat::ValueRef chosen = iAppsImportPanelOptions(panel.ref);
    if (!ReadPhotoOptions(chosen, addToLibrary, importAs, importHow)) return false;
    if (options) *options = chosen;
    // Reached only after a complete choice, so an abandoned run does not change the saved options.
    SaveOptions(kPhotoOptionsPreference, chosen);
    return true;
}

bool OpenPhotoLibrary() {
    open_iPhotoApplication();
    return true;
}

bool OpenMusicLibrary() {
    open_iTunesApplication();
    return true;
}

std::string SongNameOfOptions(const plat::ValueRef& options) {
    // Each missing level passes null on to the next step, and a name that is not text ends as the
    // empty string too.
    const plat::ValueRef info = options ? options->get("kSelectedFileInfoKey") : nullptr;
    const plat::ValueRef name = info ? info->get("Name") : nullptr;
    return name ? name->asUTF8().value_or(std::string()) : std::string();
}

std::vector<std::string> MusicPanelFileTypes() {
    // The name endings of the sound types, as the type detection reads them.
    static const struct {
        const char* type;
        std::vector<const char*> endings;
    } kEndings[] = {
        {"WAVE", {"wav"}},         {"AIFF", {"aif", "aiff"}}, {"AIFC", {"aifc"}},
        {"Mp3 ", {"mp3"}},         {"MPG3", {"mp3"}},         {"M4A ", {"m4a", "aac"}},
        {"M4B ", {"m4b"}},         {"M4P ", {"m4p"}},         {"AU  ", {"au"}},
        {"ULAW", {"ulw"}},         {"SND ", {"snd"}},         {"CDDA", {"cdda"}},
        {"FLAC", {"flac"}},        {"OggS", {"ogg", "oga"}},
    };
    std::vector<std::string> out;
    // Keeps the first occurrence and its place: 'Mp3 ' followed by 'MPG3' lists the ending mp3
    // once, between the two quoted codes.
    const auto add = [&](std::string text) {
        if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
    };
    for (uint32_t type : GetSupportedAudioFileTypes()) {
        std::string code;
        // The highest byte comes first: 0x57415645 becomes WAVE.
        for (int shift = 24; shift >= 0; shift -= 8)
            code += char((type >> shift) & 0xFF);
        add("'" + code + "'");
        // The whole four-character code must match, trailing spaces included, as in "AU  ". A type
        // without a row is still listed by its quoted code.
        for (const auto& entry : kEndings)
            if (code == entry.type)
                for (const char* ending : entry.endings)
                    add(ending);
    }
    return out;
}

bool ImportFromMusicLibrary(fileSpec* file, int16_t* addToLibrary, plat::ValueRef* options,
                            bool builderVariant) {
    if (!file || !addToLibrary) throw RMediaStatus{kLibraryMissingArgument};
    if (LoadImportPanels() != 0) return false;
    // The variant changes only the panel class; both share the same saved options and file types.
    const CFStringRef name =
        plat::makeString(builderVariant ? kBuilderMusicPanelClass : kMusicPanelClass);
    if (!iAppsImportSourceApplicationPresents(name)) throw RMediaStatus{kLibraryAppNotInstalled};
    if (!iAppsImportPanelIsThereITunesRecentDatabases()) throw RMediaStatus{kMusicLibraryNoDatabase};
    Panel panel{iAppsImportPanelNew(name)};
    if (!panel.ref || !Configure(panel.ref, kMusicOptionsPreference)) return false;
    plat::Array types;
    for (std::string& type : MusicPanelFileTypes())
        types.push_back(plat::Value::string(std::move(type)));
    Tell(kMsgModalBegins, 1);
    const int result = iAppsImportPanelRunModalForTypes(
        panel.ref, types.empty() ? nullptr : plat::Value::array(std::move(types)));
    Tell(kMsgModalEnds, 0);
    if (result != 1 || !FirstChosen(panel.ref, file)) return false;
    const plat::ValueRef chosen = iAppsImportPanelOptions(panel.ref);
    // Unlike the photo panel, missing options do not fail the import: the flag becomes 0 and the
    // song is still handed back.
    const plat::ValueRef add = chosen ? chosen->get(kMusicAddToLibraryKey) : nullptr;
    const auto flag = add ? add->asBoolean() : std::nullopt;
    *addToLibrary = flag && *flag ? 1 : 0;
    // Gives -1.0 for a missing or non-numeric value. These numbers go only to the log; a caller
    // that needs them reads them from the returned options.
    const auto number = [&](const char* key) {
        const plat::ValueRef v = chosen ? chosen->get(key) : nullptr;
        const auto real = v ? v->asReal() : std::nullopt;
        return real ? *real : -1.0;
    };
    const plat::ValueRef looped = chosen ? chosen->get("kIsSoundLoopedKey") : nullptr;
    const auto loopedFlag = looped ? looped->asBoolean() : std::nullopt;
    plat::logf(plat::LogLevel::Info, "music library: the song from %.3f to %.3f, fade-out at %.2f, looped %d",
               number("kStartTimePercentKey"), number("kStopTimePercentKey"),
               number("kFadeOutStartPercentKey"), loopedFlag && *loopedFlag ? 1 : 0);
    SaveOptions(kMusicOptionsPreference, chosen);
    if (options) *options = chosen;
    return true;
}

} // namespace Pictorion
