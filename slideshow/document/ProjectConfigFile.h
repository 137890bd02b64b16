#pragma once
// ProjectConfigFile: a slide show's project file (".dbp") in memory: the
// numbered page list (section "Pages", prefix "Page") whose entry n is
// slide n's picture and settings, the background sound list ("BackgroundSound",
// "BGSound"), the slide show's four numbers of "SlideShow" and the builder
// strip's two of "PickerDisplay". Changes stay in memory until Save.

#include "documents/undo/SlideShowUndoRecords.h"
#include "framework/config/CFG_ITEM.h"
#include "framework/config/INI_LIST.h"
#include "framework/files/filePath.h"
#include "framework/memory/OpNew.h"
#include "slideshow/document/ProjectEntries.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The extension of project files.
constexpr const char* kProjectFileExtension = "dbp";

class ProjectConfigFile : public OpNew, public Pictorion::RProjectConfiguration {
  public:
    // The entry limit of every project.
    static constexpr int16_t kEntryLimit = 96;

    // Bound to the file; with read the lists and numbers are read now, and
    // "BackgroundColor" must read as a number unless tolerateMissing. A
    // failed read throws the profile layer's code (an int32_t).
    ProjectConfigFile(const fileSpec& file, int16_t entryLimit, bool read, bool tolerateMissing);
    ProjectConfigFile(const ProjectConfigFile& other);
    ProjectConfigFile& operator=(const ProjectConfigFile& other);
    ~ProjectConfigFile() override;
    std::unique_ptr<Pictorion::RProjectConfiguration> Copy() const override;

    const fileSpec& File() const { return file_; }

    // ---- pages ----
    // 1 for n out of 1 ... the limit; nothing reaches the disk.
    int32_t SetPage(const std::string& path, const Pictorion::SlideSettings& settings, int16_t n);
    // Only the path of entry n (default settings for a new entry); with
    // relative, the path is made relative to the project file's folder.
    int32_t SetPagePath(const fileSpec& file, int16_t n, bool relative);
    int32_t RemovePage(int16_t n);
    // The page list becomes exactly these entries: entries of other numbers
    // are removed, equal ones stay unchanged.
    struct PageEntry {
        std::string path;
        Pictorion::SlideSettings settings;
        int16_t n = 0;
    };
    void ReplacePages(const std::vector<PageEntry>& entries);
    using PageVisitor =
        std::function<void(const std::string& path, const Pictorion::SlideSettings&, int16_t n)>;
    void ForEachPage(const PageVisitor& visit) const;

    // ---- the background sound ----
    // 1 without a change for an empty path or one that cannot be escaped.
    int32_t SetBackgroundSound(const std::string& path,
                               const Pictorion::BackgroundSoundSettings& settings, int16_t n = 1);
    int32_t SetBackgroundSoundPath(const std::string& path, int16_t n = 1);
    int32_t RemoveBackgroundSound(int16_t n = 1);
    using SoundVisitor = std::function<void(const std::string& path,
                                            const Pictorion::BackgroundSoundSettings&, int16_t n)>;
    void ForEachBackgroundSound(const SoundVisitor& visit) const;

    enum class List { Pages, Sounds };
    // The raw entry text, or null.
    const char* GetEntryText(List list, int16_t n) const;
    int16_t HighestPageNumber() const { return pages_.Count(); }

    // ---- the numbers ----
    CFG_LONG& BackgroundColor() { return items_[0]; }
    CFG_LONG& BackgroundSound() { return items_[1]; }
    CFG_LONG& Looping() { return items_[2]; }
    CFG_LONG& ManualAdvance() { return items_[3]; }
    CFG_LONG& TopLeftPage() { return items_[4]; }
    CFG_LONG& SelectedPage() { return items_[5]; }

    // A changed entry or count of either list, or a changed number of the
    // slide show; the strip's two numbers alone are no change.
    bool IsModified() const;
    // The marks of both lists' counts and of the six numbers.
    void ClearChangedFlags();
    // The lists and the numbers (all, or the changed ones); the first error.
    int32_t WriteItems(bool all);
    // The whole project: both list sections rewritten behind the others,
    // the numbers, the file flushed.
    int32_t Save();
    // Bound to another file; moving to another folder makes every entry's
    // path full. The first error.
    int32_t MoveTo(const fileSpec& newFile);

    bool Relocated() const { return relocated_ != 0; }
    // second, minute, hour, day, month (1-12), year - 1980.
    const uint8_t* ModificationDate() const { return modDate_; }
    // The size and time of the file as last read or written.
    uint64_t RecordedSize() const { return recordedSize_; }
    int64_t RecordedTime() const { return recordedTime_; }
    // Whether the file on disk is still as last read or written (a missing
    // file counts as unchanged).
    bool IsUnchangedOnDisk() const;
    // What is known of the file on disk as last read or written: kept across
    // an earlier copy of the settings coming back by undo, as the file
    // itself did not change then.
    struct DiskRecord {
        uint8_t modDate[6] = {};
        uint64_t size = 0;
        int64_t time = 0;
        int64_t nanos = 0;
    };
    DiskRecord GetDiskRecord() const;
    void SetDiskRecord(const DiskRecord& record);

  private:
    void RecordDate();
    std::string FolderPath() const;
    // The full path an entry's stored path names.
    std::string Resolve(const std::string& folder, const std::string& stored) const;

    fileSpec file_;
    int16_t limit_;
    INI_LIST pages_;
    CFG_LONG items_[6];
    INI_LIST sounds_;
    uint8_t modDate_[6] = {};
    uint16_t relocated_ = 0;
    uint64_t recordedSize_ = 0;
    int64_t recordedTime_ = 0;
    int64_t recordedNanos_ = 0;
};

// The folder of a file; 0, or the file layer's error.
int32_t GetParentFolderSpec(const fileSpec& file, fileSpec* folder);
