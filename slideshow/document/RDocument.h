#pragma once
// Pictorion::RDocument: one open slide show over its project file: its
// slides in slide-number order, the picture the paint zone edits for it,
// and the project file in a working and a snapshot copy. The paint zone
// adds the pictures it paints ("Add This Picture to the Slide Show") as
// entries without a page; saving gives each its page entry.

#include "paintzone/easel/REaselPictures.h"
#include "slideshow/document/ProjectConfigFile.h"

#include <memory>
#include <vector>

namespace Pictorion {

class RDocument : public REaselProject {
  public:
    static constexpr int16_t kMaxSlides = 96;

    // The project file, read unless it is new (a non-new one without a
    // readable "BackgroundColor" throws the profile layer's code).
    RDocument(const fileSpec& projectFile, bool isNew);
    ~RDocument() override;

    // ---- slides ----
    struct SlideEntry {
        fileSpec file;
        int16_t number = 0; // 0 for an entry without its page entry yet
        SlideSettings settings;
    };
    const std::vector<SlideEntry>& Slides() const { return slides_; }
    // The entries of the project file (pictures that exist; missing ones are
    // removed with their entries when not asked about). 0 or the folder's
    // error.
    int32_t LoadSlides(int32_t flags) override;
    void ClearSlides() override { slides_.clear(); }
    // An entry without a page entry, which becomes the edited-slide file;
    // 1 at 96 entries.
    int32_t AddSlideFile(const fileSpec& file);
    // The page list's highest entry number, plus the entries when there are.
    int16_t GetSlideTotal() const;
    int16_t NextSlideNumber() const { return nextSlide_; }
    std::string GetName() const;

    ProjectConfigFile& GetConfig() { return *current_; }
    bool IsModified() const;
    bool IsUnchangedOnDisk(const fileSpec& file) const;
    // Writes the project file; with checkDisk a file changed on disk since it
    // was read or written throws ModifiedOutside. The first write error.
    int32_t Save(bool checkDisk);
    int32_t SaveAs(const fileSpec& file, bool checkDisk);

    // ---- the paint zone's operations ----
    fileSpec GetFile() const override { return file_; }
    int16_t GetPageCount() const override { return GetSlideTotal(); }
    int32_t SaveToFile(const fileSpec& path, bool checkOutside) override;
    int32_t AddPage(const fileSpec& picture) override { return AddSlideFile(picture); }
    bool HasUnsavedChanges() const override { return IsModified(); }
    bool IsModifiedOutside() const override { return !IsUnchangedOnDisk(file_); }
    fileSpec GetCurrentPicture() const override;
    void ForgetCurrentPicture() override { edited_.reset(); }
    void SetNewProjectItems() override;
    void SetSavedFlag(int16_t value) override { saved_ = value; }
    int16_t GetSavedFlag() const { return saved_; }

  private:
    // Gives every entry added without a page entry its entry, numbered on
    // from the next slide number.
    void NumberAddedSlides();
    void SnapshotConfig();

    fileSpec file_;
    int16_t nextSlide_ = 1;
    int16_t saved_ = 1;
    std::vector<SlideEntry> slides_;
    std::unique_ptr<fileSpec> edited_;
    std::unique_ptr<ProjectConfigFile> working_;
    std::unique_ptr<ProjectConfigFile> snapshot_;
    ProjectConfigFile* current_ = nullptr;
};

} // namespace Pictorion
