/*
 * Holds a project's page list, sound list and six numbers in memory, and carries them to and from
 * the profile file that file_ names. SetPage, RemovePage and their sound counterparts edit the
 * lists; Save and WriteItems bring the result to disk. Values are built and taken apart by the
 * codecs of ProjectEntries, so the lists themselves hold encoded text. RecordDate stamps the
 * file's size and time after reading, writing or moving, and IsUnchangedOnDisk later compares the
 * file with that stamp. MoveTo has to resolve the stored paths while file_ still names the old
 * file.
 */
#include "slideshow/document/ProjectConfigFile.h"

#include "framework/config/profile.h"
#include "framework/saving/relativePaths.h"
#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <ctime>

using Pictorion::BackgroundSoundSettings;
using Pictorion::SlideSettings;

namespace {

constexpr const char* kPages = "Pages";
constexpr const char* kSounds = "BackgroundSound";
constexpr const char* kSlideShow = "SlideShow";
constexpr const char* kPicker = "PickerDisplay";
constexpr uint16_t kWriteThrough = 1;

// An empty path counts as relative.
bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

} // namespace

int32_t GetParentFolderSpec(const fileSpec& file, fileSpec* folder) {
    // On a refusal the folder is left as it was.
    if (!folder || !file.path() || !*file.path()) return 1;
    *folder = fileSpec(plat::dirName(file.path()).c_str(), fileEncodingPOSIX);
    return 0;
}

// The order of items_ is a contract: the accessors in the header pick the numbers by index, and
// IsModified looks at the first four. A new number belongs behind the slide show's own, with both
// adjusted.
ProjectConfigFile::ProjectConfigFile(const fileSpec& file, int16_t entryLimit, bool read,
                                     bool tolerateMissing)
    : file_(file), limit_(entryLimit),
      pages_(file, kPages, "Page", read, entryLimit, kWriteThrough),
      items_{CFG_LONG(file, kSlideShow, "BackgroundColor", read, kWriteThrough),
             CFG_LONG(file, kSlideShow, "BackgroundSound", read, kWriteThrough),
             CFG_LONG(file, kSlideShow, "Looping", read, kWriteThrough),
             CFG_LONG(file, kSlideShow, "ManualAdvance", read, kWriteThrough),
             CFG_LONG(file, kPicker, "TopLeftPage", read, kWriteThrough),
             CFG_LONG(file, kPicker, "SelectedPage", read, kWriteThrough)},
      sounds_(file, kSounds, "BGSound", read, entryLimit, kWriteThrough) {
    // Without a read no stamp is taken and the recorded size and times stay 0, so
    // IsUnchangedOnDisk then compares an existing file with zeros.
    if (!read) return;
    // The colour read once more as the check that this is a project.
    int32_t colour = 0;
    // The bounds span the whole int32_t range, so they turn no number away. Just the returned code
    // matters; the colour itself was already read into items_[0].
    const int32_t code =
        profileGetLong(&file_, kSlideShow, "BackgroundColor", &colour, INT32_MIN, INT32_MAX);
    // Thrown out of the constructor, so no half-read object is left for the caller to hold.
    if (code && !tolerateMissing) throw code;
    RecordDate();
    relocated_ = pages_.Relocated() ? 1 : 0;
}

// Builds the members without touching the disk, then leaves all the copying to the assignment. A
// new field therefore has to be added in operator= alone.
ProjectConfigFile::ProjectConfigFile(const ProjectConfigFile& other)
    : ProjectConfigFile(other.file_, other.limit_, false, true) {
    *this = other;
}

// The disk stamp is copied along with the settings. A caller that must keep its own stamp takes it
// with GetDiskRecord before the assignment and puts it back with SetDiskRecord, as
// RDocument::TakeProjectConfiguration does.
ProjectConfigFile& ProjectConfigFile::operator=(const ProjectConfigFile& other) {
    if (this == &other) return *this;
    file_ = other.file_;
    limit_ = other.limit_;
    pages_ = other.pages_;
    for (int i = 0; i < 6; ++i) items_[i] = other.items_[i];
    sounds_ = other.sounds_;
    std::copy(std::begin(other.modDate_), std::end(other.modDate_), modDate_);
    relocated_ = other.relocated_;
    recordedSize_ = other.recordedSize_;
    recordedTime_ = other.recordedTime_;
    recordedNanos_ = other.recordedNanos_;
    return *this;
}

ProjectConfigFile::~ProjectConfigFile() = default;

std::unique_ptr<Pictorion::RProjectConfiguration> ProjectConfigFile::Copy() const {
    return std::make_unique<ProjectConfigFile>(*this);
}

// For a file that cannot be examined, the size and times become 0 while modDate_ keeps its earlier
// value.
void ProjectConfigFile::RecordDate() {
    plat::FileStatus st;
    if (plat::statPath(file_.path(), st) != 0) {
        recordedSize_ = 0;
        recordedTime_ = 0;
        recordedNanos_ = 0;
        return;
    }
    recordedSize_ = st.size;
    recordedTime_ = st.modified;
    recordedNanos_ = st.modifiedNanoseconds;
    const std::time_t t = std::time_t(st.modified);
    std::tm local{};
    // The six bytes hold local time, so they depend on the machine's time zone. The comparison
    // with the disk uses the raw seconds and nanoseconds instead.
    localtime_r(&t, &local);
    modDate_[0] = uint8_t(local.tm_sec);
    modDate_[1] = uint8_t(local.tm_min);
    modDate_[2] = uint8_t(local.tm_hour);
    modDate_[3] = uint8_t(local.tm_mday);
    // tm_mon runs from 0 to 11, the stored month from 1 to 12.
    modDate_[4] = uint8_t(local.tm_mon + 1);
    // tm_year counts from 1900 and the byte from 1980: for 2024, 124 + 1900 - 1980 gives 44.
    modDate_[5] = uint8_t(local.tm_year + 1900 - 1980);
}

bool ProjectConfigFile::IsUnchangedOnDisk() const {
    plat::FileStatus st;
    if (plat::statPath(file_.path(), st) != 0) return true;
    // The nanoseconds tell apart two writes within one second that left the same size.
    return st.size == recordedSize_ && st.modified == recordedTime_ &&
           st.modifiedNanoseconds == recordedNanos_;
}

ProjectConfigFile::DiskRecord ProjectConfigFile::GetDiskRecord() const {
    DiskRecord record;
    std::copy(std::begin(modDate_), std::end(modDate_), record.modDate);
    record.size = recordedSize_;
    record.time = recordedTime_;
    record.nanos = recordedNanos_;
    return record;
}

void ProjectConfigFile::SetDiskRecord(const DiskRecord& record) {
    std::copy(std::begin(record.modDate), std::end(record.modDate), modDate_);
    recordedSize_ = record.size;
    recordedTime_ = record.time;
    recordedNanos_ = record.nanos;
}

std::string ProjectConfigFile::FolderPath() const {
    return plat::dirName(file_.path() ? file_.path() : "");
}

int32_t ProjectConfigFile::SetPage(const std::string& path, const SlideSettings& settings,
                                   int16_t n) {
    if (n <= 0 || n > limit_) return 1;
    // Escaping takes the commas out of the path, so the first comma of the value is the separator
    // that ParsePageEntry and MoveTo cut at. "a,b.jpg" becomes "a%2Cb.jpg", then a comma and the
    // ten numbers.
    const std::string value =
        Pictorion::EscapePagePath(path) + "," + Pictorion::FormatSlideSettings(settings);
    return pages_.SetItem(value.c_str(), n, false);
}

int32_t ProjectConfigFile::SetPagePath(const fileSpec& file, int16_t n, bool relative) {
    if (n <= 0 || n > limit_) return 1;
    SlideSettings settings;
    // The entry's present settings are read back first, because SetPage writes path and settings
    // as one value and would otherwise reset them.
    if (const INI_LIST_NODE* node = pages_.Find(n); node && !node->IsEmpty())
        Pictorion::ParsePageEntry(node->value, nullptr, &settings);
    std::string path = file.path() ? file.path() : "";
    if (relative) {
        std::string made;
        // When no relative path can be made, the full path is stored instead.
        if (MakeRelativePath(file_, false, file, &made) == 0) path = made;
    }
    return SetPage(path, settings, n);
}

int32_t ProjectConfigFile::RemovePage(int16_t n) {
    return pages_.Remove(n, false);
}

// Works by difference: numbers absent from the new entries are removed, then each new entry is set
// in place.
void ProjectConfigFile::ReplacePages(const std::vector<PageEntry>& entries) {
    std::vector<int16_t> gone;
    for (INI_LIST_NODE* node = pages_.First(); node; node = node->next) {
        const bool kept = std::any_of(entries.begin(), entries.end(),
                                      [&](const PageEntry& e) { return e.n == node->number; });
        // The numbers are gathered first and removed afterwards, so that the walk never stands on
        // a node being removed.
        if (!kept && !node->IsEmpty()) gone.push_back(node->number);
    }
    for (int16_t n : gone) RemovePage(n);
    for (const PageEntry& e : entries) SetPage(e.path, e.settings, e.n);
}

// The next node is read after the visitor returns, so a visitor must not remove entries.
// RDocument::LoadSlidesAsking collects what it wants to drop and removes it after the walk.
void ProjectConfigFile::ForEachPage(const PageVisitor& visit) const {
    for (INI_LIST_NODE* n = pages_.First(); n; n = n->next) {
        if (n->IsEmpty()) continue;
        std::string path;
        SlideSettings settings;
        Pictorion::ParsePageEntry(n->value, &path, &settings);
        visit(path, settings, n->number);
    }
}

int32_t ProjectConfigFile::SetBackgroundSound(const std::string& path,
                                              const BackgroundSoundSettings& settings, int16_t n) {
    std::string escaped;
    if (!Pictorion::EscapeSoundPath(path, &escaped)) return 1;
    // With default settings the sound "Ding.wav" is stored as "Ding.wav,0.00,1.00,1,1.00".
    const std::string value = escaped + "," + settings.Format();
    return sounds_.SetItem(value.c_str(), n, false);
}

int32_t ProjectConfigFile::SetBackgroundSoundPath(const std::string& path, int16_t n) {
    BackgroundSoundSettings settings;
    // The play range and loop setting of an existing entry survive the new path; a new entry
    // starts with the defaults.
    if (const INI_LIST_NODE* node = sounds_.Find(n); node && !node->IsEmpty())
        Pictorion::ParseBackgroundSoundEntry(node->value, nullptr, &settings);
    return SetBackgroundSound(path, settings, n);
}

int32_t ProjectConfigFile::RemoveBackgroundSound(int16_t n) {
    return sounds_.Remove(n, false);
}

void ProjectConfigFile::ForEachBackgroundSound(const SoundVisitor& visit) const {
    for (INI_LIST_NODE* n = sounds_.First(); n; n = n->next) {
        if (n->IsEmpty()) continue;
        std::string path;
        BackgroundSoundSettings settings;
        // An entry whose path cannot be decoded is passed over. One with an empty path still
        // reaches the visitor, which has to test for that.
        if (Pictorion::ParseBackgroundSoundEntry(n->value, &path, &settings) == 0)
            visit(path, settings, n->number);
    }
}

const char* ProjectConfigFile::GetEntryText(List list, int16_t n) const {
    const INI_LIST_NODE* node = (list == List::Pages ? pages_ : sounds_).Find(n);
    // The pointer leads into the node's own string, so it holds just until that entry is changed
    // or removed.
    return node && !node->IsEmpty() ? node->value.c_str() : nullptr;
}

bool ProjectConfigFile::IsModified() const {
    if (pages_.IsModified() || sounds_.IsModified()) return true;
    // Indexes 4 and 5 are the picker's position and selection, so browsing the strip does not ask
    // for a save.
    for (int i = 0; i < 4; ++i)
        if (items_[i].IsChanged()) return true;
    return false;
}

void ProjectConfigFile::ClearChangedFlags() {
    pages_.ClearCountChanged();
    sounds_.ClearCountChanged();
    for (CFG_LONG& item : items_) item.ClearChanged();
}

int32_t ProjectConfigFile::WriteItems(bool all) {
    if (int32_t code = pages_.Save(all)) return code;
    if (int32_t code = sounds_.Save(all)) return code;
    for (CFG_LONG& item : items_)
        if (int32_t code = item.Flush(all)) return code;
    // The stamp is taken once everything is written; an early return above keeps the former one.
    RecordDate();
    return 0;
}

// Runs with write-through off, so that the dropped sections and their replacements gather in the
// profile layer, then turns it on to push them out. The first error is kept in result and stops
// further writing, but the flush, the setting's restoration and the new stamp still follow.
int32_t ProjectConfigFile::Save() {
    const uint16_t previous = profileSetWriteThrough(&file_, 0);
    int32_t result = 0;
    // The two list sections go and are written again, behind the others.
    for (const char* section : {kPages, kSounds}) {
        const int32_t code = profileWriteValue(&file_, section, nullptr, nullptr);
        // On a first save the section or even the file does not exist yet, which is no error here.
        if (code && code != profileErrNotFound && code != profileErrNoFile && !result) result = code;
    }
    // A removed entry is a key to delete from a section just dropped: that
    // it is not found is no failure.
    auto failure = [](int32_t code) { return code == profileErrNotFound ? 0 : code; };
    // All entries are asked for, not just the changed ones, because the section that held the
    // unchanged ones was dropped above.
    if (!result) result = failure(pages_.Save(true));
    if (!result) result = failure(sounds_.Save(true));
    for (CFG_LONG& item : items_)
        if (!result) result = item.Write();
    // Written through: whatever is still held reaches the file.
    profileSetWriteThrough(&file_, 1);
    // Switching write-through returns the previous setting, not an error, so the outcome of the
    // flush is asked for separately.
    if (!result) result = failure(profileGetLastError());
    // Leaves the setting as it was found: on stays on, off is restored.
    if (previous == 0) profileSetWriteThrough(&file_, 0);
    // Also stamped after a failure, since the sections may already be gone from the file by then.
    // Later checks compare with what this save left behind.
    RecordDate();
    return result;
}

// Tries the path as it is, then the resolver relative to file_, then a plain join: folder "/shows"
// and "cat.jpg" give "/shows/cat.jpg". It reads file_, so MoveTo calls it before file_ changes.
std::string ProjectConfigFile::Resolve(const std::string& folder, const std::string& stored) const {
    if (isAbsolute(stored)) return stored;
    fileSpec resolved;
    if (ResolveRelativePath(file_, false, stored, &resolved) == 0 && resolved.path())
        return resolved.path();
    return folder + "/" + stored;
}

int32_t ProjectConfigFile::MoveTo(const fileSpec& newFile) {
    const std::string oldFolder = FolderPath();
    // Entries' paths, as full paths from the old folder, before rebinding.
    struct Entry {
        int16_t n;
        std::string path;
        std::string rest;
    };
    std::vector<Entry> pageEntries, soundEntries;
    for (INI_LIST_NODE* n = pages_.First(); n; n = n->next) {
        if (n->IsEmpty()) continue;
        std::string path;
        Pictorion::ParsePageEntry(n->value, &path, nullptr);
        // The numbers behind the first comma are kept as text and decoded when the entry is
        // written again.
        const size_t comma = n->value.find(',');
        pageEntries.push_back({n->number, Resolve(oldFolder, path),
                               comma == std::string::npos ? "" : n->value.substr(comma + 1)});
    }
    for (INI_LIST_NODE* n = sounds_.First(); n; n = n->next) {
        if (n->IsEmpty()) continue;
        std::string path;
        // A sound entry without a usable path is not collected, so its text stays in the list
        // untouched.
        if (Pictorion::ParseBackgroundSoundEntry(n->value, &path, nullptr) != 0 || path.empty()) continue;
        const size_t comma = n->value.find(',');
        soundEntries.push_back({n->number, Resolve(oldFolder, path),
                                comma == std::string::npos ? "" : n->value.substr(comma + 1)});
    }
    if (int32_t code = pages_.Rebind(newFile, false, false)) return code;
    if (int32_t code = sounds_.Rebind(newFile, false, false)) return code;
    for (CFG_LONG& item : items_)
        if (int32_t code = item.Rebind(newFile, false, false)) return code;
    file_ = newFile;
    // Needs the new file_, as does the FolderPath call below. The fresh stamp also lets a checked
    // save right after the move accept the target file.
    RecordDate();
    // Within one folder, relative paths still name the same files and may stay as they are.
    if (FolderPath() == oldFolder) return 0;
    for (const Entry& e : pageEntries) {
        // No numbers at all means default settings, as in ParsePageEntry; ParseSlideSettings would
        // fill in its own values for absent fields.
        const SlideSettings settings =
            e.rest.empty() ? SlideSettings{} : Pictorion::ParseSlideSettings(e.rest);
        if (int32_t code = SetPage(e.path, settings, e.n)) return code;
    }
    for (const Entry& e : soundEntries) {
        BackgroundSoundSettings settings;
        // Text without all four numbers leaves the defaults in place.
        settings.Parse(e.rest);
        if (int32_t code = SetBackgroundSound(e.path, settings, e.n)) return code;
    }
    return 0;
}
