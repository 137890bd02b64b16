#pragma once
// Pictorion::RDocument: one open slide show over its project file: its
// slides in slide-number order, the picture the paint zone edits for it,
// and the project file in a working and a snapshot copy. The paint zone
// adds the pictures it paints ("Add This Picture to the Slide Show") as
// entries without a page; saving gives each its page entry. The builder
// moves, removes and places slides by number (1 to 96, gaps allowed).

#include "interface/slideshows/RSlideShowDocument.h"
#include "paintzone/easel/REaselPictures.h"
#include "slideshow/document/ProjectConfigFile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

class RDocument : public REaselProject, public RSlideShowDocument {
  public:
    static constexpr int16_t kMaxSlides = 96;
    // The program's content file of the placeholder page: a light-grey
    // page that stands where no slide is.
    static constexpr const char* kPlaceholderPage = "Data/graypage.dat";

    // The project file, read unless it is new (a non-new one without a
    // readable "BackgroundColor" throws the profile layer's code).
    RDocument(const fileSpec& projectFile, bool isNew);
    ~RDocument() override;

    // ---- slides ----
    struct SlideEntry {
        fileSpec file;
        int16_t number = 0; // 0 for an entry without its page entry yet
        SlideSettings settings;
        // The path as the project file holds it (relative to its folder);
        // empty: the file's full path.
        std::string stored;
    };
    const std::vector<SlideEntry>& Slides() const { return slides_; }
    // The entries of the project file (pictures that exist; missing ones are
    // removed with their entries when not asked about). 0 or the folder's
    // error.
    int32_t LoadSlides(int32_t flags) override;
    // What is asked about a slide whose picture is missing while the
    // slides are read.
    struct MissingPictureQuestions {
        // The question about slide n's picture (its file name): 1 find it,
        // 2 remove the slide, 3 remove every missing one.
        std::function<int16_t(const std::string& name, int16_t n)> ask;
        // The open dialog for a picture: the chosen path, empty when
        // cancelled (the question comes again).
        std::function<std::string()> find;
        // Whether the chosen file opens as a picture.
        std::function<bool(const fileSpec& file)> opens;
        // The chosen file did not open: the slide goes.
        std::function<void(const std::string& name)> cantOpen;
    };
    static constexpr int16_t kFindMissing = 1, kRemoveMissing = 2, kRemoveAllMissing = 3;
    // LoadSlides asking about each missing picture in slide order.
    int32_t LoadSlidesAsking(const MissingPictureQuestions& questions);
    void ClearSlides() override { slides_.clear(); }
    // An entry without a page entry, which becomes the edited-slide file;
    // 1 at 96 entries.
    int32_t AddSlideFile(const fileSpec& file);
    // The page list's highest entry number, plus the entries when there are.
    int16_t GetSlideTotal() const;
    int16_t NextSlideNumber() const { return nextSlide_; }
    std::string GetName() const;

    // ---- the builder's operations ----
    // Gives every entry added from the easel its page entry (numbered on
    // from the highest slide), so that each has its place in the strip.
    void NumberAddedSlides();
    // The entry of slide `number`, or none.
    const SlideEntry* FindSlide(int16_t number) const;
    // The picture becomes slide `number` with the settings, in place of any
    // slide there: 0, or 1 for a number out of 1 to 96.
    int32_t AddSlidePage(const fileSpec& file, int16_t number, const SlideSettings& settings);
    // Slide `number` and its entry go: 0, or 1 when there is none. When
    // slides remain and none is selected any more, the first is.
    int32_t RemoveSlide(int16_t number);
    // The first number from 1 without a slide; 0 when all 96 are taken.
    int16_t FindFreeSlot() const;
    // The first free number from `from` on, wrapping round to 1; 0 when
    // none is free.
    int16_t FindFreeSlotWrapping(int16_t from) const;
    // Every slide after a gap moves down, so that the slides are 1 to n.
    // True when a number changed.
    bool CloseGaps();
    // A copy of the project file as it is now (for undo records).
    std::unique_ptr<ProjectConfigFile> CopyConfig() const;
    // The selected slide's number, 0 for none.
    int16_t SelectedSlide() const { return selected_; }
    void SelectSlide(int16_t number);
    static constexpr int16_t kNextSlide = -1, kPreviousSlide = -2;
    // From the selected slide, the next slide up (kNextSlide) or the
    // previous one down (kPreviousSlide), gaps passed over; none without
    // slides, without a selection or at the end.
    const SlideEntry* GetAdjacentSlide(int16_t direction) const;
    // The picture the paint zone opens from the builder.
    void SetEditedSlideFile(const fileSpec& file) { edited_ = std::make_unique<fileSpec>(file); }

    // ---- RSlideShowDocument ----
    int16_t GetBackgroundColorIndex() const override;
    void SetBackgroundColor(int16_t index) override;
    int16_t GetHighestSlideNumber() override;
    RSlidePage GetSlidePage(int16_t number) override;
    // The page that stands where no slide is (slide number -1).
    const RSlidePage& PlaceholderPage() const { return placeholder_; }
    int32_t MoveSlide(int16_t from, int16_t to) override;
    void RenumberSlides(int16_t first, int16_t last, int16_t delta) override;
    int32_t RenumberSlide(int16_t oldNumber, int16_t newNumber) override;
    std::optional<SlideSettings> GetSlideSettings(int32_t number) override;
    void TakeProjectConfiguration(const RProjectConfiguration& configuration) override;

    // ---- writing the show elsewhere ----
    // Saved as `file` with a copy of every slide's picture in `folder`
    // (unique names), each page entry naming its copy relative to the
    // project: this document takes the new file and the copies. The first
    // error.
    int32_t SaveWithPagesInto(const fileSpec& file, const fileSpec& folder);
    // A copy of the show written as `file` with its pictures and background
    // sound in `folder` (the missing pictures asked about); this document
    // stays as it is. The first error.
    int32_t ExportProjectInto(const fileSpec& file, const fileSpec& folder,
                              const MissingPictureQuestions& questions = {});
    // The background sound copied into `folder` and given to the target
    // (entry 1, by its bare name, the same settings): 0 also without a
    // sound; 6 when the sound is no plain file; 9 without a target or a
    // folder.
    int32_t CopyBackgroundSoundInto(RDocument* target, const fileSpec& folder) const;
    // Sound entry 1 as a full path (a relative one lies beside the project)
    // with its settings: true when there is one and it is a plain sound
    // file (IsSoundFile), else false and an empty path.
    bool GetBackgroundSound(std::string* path, BackgroundSoundSettings* settings) const;
    static constexpr int32_t kSoundNotAFile = 6, kNoTargetOrFolder = 9;
    // What a page entry and the background sound may name: a plain file
    // (never a link) of a picture type the page reader takes, or of a
    // sound type the sound layer reads.
    // `path` is absolute, as written (a file spec has its links resolved).
    static bool IsPictureFile(const std::string& path);
    static bool IsSoundFile(const std::string& path);

    // ---- the background sound (sound entry 1) ----
    // The sound with its play range, as fractions of its length (each kept
    // within 0 to 1): 0, or 1 without a change for an empty path or one
    // that cannot be written.
    int32_t SetBackgroundSound(const std::string& path, const BackgroundSoundSettings& settings);
    int32_t SetBackgroundSoundRange(const std::string& path, float start, float stop, bool looped,
                                    float fadeOutStart);
    // The show plays without a sound: 0, or 1 when it had none.
    int32_t RemoveBackgroundSound();

    // A free picture file name in the child's pictures folder for the name
    // (the default page name when empty), given back without its
    // extension: 0, 1 without a folder or a name, else the file layer's
    // code.
    static int32_t MakeNewPageFileName(const fileSpec& picturesFolder, std::string* name,
                                       fileSpec* file, size_t maxLength);

    ProjectConfigFile& GetConfig() { return *current_; }
    bool IsModified() const;
    bool IsUnchangedOnDisk(const fileSpec& file) const;
    // Writes the project file; with checkDisk a file changed on disk since it
    // was read or written throws ModifiedOutside. The first write error.
    int32_t Save(bool checkDisk);
    int32_t SaveAs(const fileSpec& file, bool checkDisk);
    // A name in the folder that no file has yet: the file's own, else with
    // " 2", " 3"… before its extension.
    static std::filesystem::path FreeNameIn(const std::filesystem::path& folder,
                                            const std::filesystem::path& file);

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
    void SnapshotConfig();
    // The file a page entry's stored path names.
    fileSpec ResolveEntry(const std::string& path) const;
    // The same as a path, its links not resolved.
    std::string EntryPath(const std::string& path) const;
    // The page list written again from the entries (numbered ones only).
    void WritePages();
    void SortSlides();
    int16_t HighestNumber() const;

    fileSpec file_;
    int16_t nextSlide_ = 1;
    int16_t saved_ = 1;
    int16_t selected_ = 0;
    std::vector<SlideEntry> slides_;
    std::unique_ptr<fileSpec> edited_;
    RSlidePage placeholder_;
    std::unique_ptr<ProjectConfigFile> working_;
    std::unique_ptr<ProjectConfigFile> snapshot_;
    ProjectConfigFile* current_ = nullptr;
};

} // namespace Pictorion
