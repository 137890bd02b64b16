/*
 * Runs a slide show on top of a project file. slides_ holds the slides sorted by number, with 0
 * for an added picture that has no place yet, and the configuration behind current_ holds the page
 * list that goes to disk. The builder's operations edit slides_ and then call WritePages, which
 * makes the page list match it; sound and colour go straight to the configuration. Slides have to
 * be loaded before such an edit, or the entries not loaded vanish from the list. Save numbers the
 * added slides, writes the file and renews snapshot_ on success.
 */
#include "slideshow/document/RDocument.h"

#include "slideshow/document/ProjectEntries.h"

#include "documents/DocumentServices.h"
#include "documents/content/tContents.h"
#include "documents/files/FileTypes.h"
#include "documents/folders/Paths.h"
#include "interface/slideshows/BackgroundColors.h"
#include "documents/pages/RPage.h"
#include "framework/files/files.h"
#include "framework/saving/relativePaths.h"
#include "platform/core/Log.h"
#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace Pictorion {

namespace {

// The codes of a failed save.
constexpr int32_t kSaveNoAccess = 10300;
// The answer when the target has no path or the save throws something other than ModifiedOutside.
constexpr int32_t kSaveFailed = 10355;

bool exists(const fileSpec& f) {
    plat::FileStatus st;
    return f.path() && plat::statPath(f.path(), st) == 0;
}

// A plain file reached without a link: neither the file nor a folder on
// its way is one (the path as written is the path it resolves to).
bool isPlainFile(const std::string& path) {
    plat::FileStatus st;
    // Asks about the path itself rather than what it points at, so a link in the last place is
    // recognised here.
    if (path.empty() || path[0] != '/' || plat::linkStatPath(path, st) != 0 || st.isLink || !st.isFile)
        return false;
    int error = 0;
    const std::optional<std::string> resolved = plat::canonicalPath(path, error);
    // A linked folder shows as a difference: "/a/link/b.jpg" resolving to "/c/b.jpg" is refused.
    // Normalising first lets a harmless "/a/./b.jpg" pass.
    return resolved && *resolved == std::filesystem::path(path).lexically_normal().string();
}

// Where a slide is not: the bundle's grey page, numbered -1.
RSlidePage MakePlaceholder() {
    RSlidePage page;
    page.slideNumber = -1;
    fileSpec file;
    // Without the content file the page keeps just its number, -1.
    if (FindContentFile(RDocument::kPlaceholderPage, &file)) {
        page.file = file;
        page.name = plat::baseName(file.path() ? file.path() : "");
    }
    return page;
}

} // namespace

// A new document reads the file only if one is there, and accepts it without a background colour.
// For an existing project, a failed read throws the profile layer's code out of this constructor.
RDocument::RDocument(const fileSpec& projectFile, bool isNew)
    : file_(projectFile),
      working_(std::make_unique<ProjectConfigFile>(projectFile, ProjectConfigFile::kEntryLimit,
                                                   !isNew || exists(projectFile), isNew)),
      snapshot_(std::make_unique<ProjectConfigFile>(projectFile, ProjectConfigFile::kEntryLimit,
                                                    false, true)),
      current_(working_.get()) {
    // Made again for each document, so that a content folder found since
    // is the one used.
    placeholder_ = MakePlaceholder();
    // A new show takes the child's background colour, which is no change.
    double colour = 0;
    RDocumentServices* services = GetDocumentServices();
    // Only one of the shows' colours counts (not the plain white the
    // preferences start with).
    if (isNew && services && services->GetUserNumber("Background Color", &colour) && colour >= 0 &&
        colour < kBackgroundColorCount) {
        working_->BackgroundColor().SetValue(int32_t(colour), false);
        // IsModified looks at the colour's mark, so without this an untouched new show could ask
        // to be saved.
        working_->ClearChangedFlags();
    }
    // Comes last, so that the snapshot includes the starting colour.
    SnapshotConfig();
}

RDocument::~RDocument() = default;

bool RDocument::IsPictureFile(const std::string& path) {
    // Tested first, so that the type of a link's target is never asked for.
    if (!isPlainFile(path)) return false;
    const uint32_t type = GetFileTypeCode(fileSpec(path.c_str(), fileEncodingPOSIX));
    return type != kContentNotImportable && (type == GetPictureFileType() || type == GetTemplateFileType());
}

bool RDocument::IsSoundFile(const std::string& path) {
    return isPlainFile(path) &&
           GetContentKindForFileType(GetFileTypeCode(fileSpec(path.c_str(), fileEncodingPOSIX)), 0) ==
               kContentSound;
}

// A plain join with the project's folder, for checking entries. An empty path gives the folder
// itself, which the picture and sound tests refuse because it is not a file.
std::string RDocument::EntryPath(const std::string& path) const {
    if (!path.empty() && path[0] == '/') return path;
    return plat::dirName(file_.path() ? file_.path() : "") + "/" + path;
}

void RDocument::SnapshotConfig() {
    *snapshot_ = *working_;
    // The copy is by value, so later edits through current_ reach working_ and leave the snapshot
    // alone.
    current_ = working_.get();
}

fileSpec RDocument::ResolveEntry(const std::string& path) const {
    // A relative path names a file beside the project.
    if (path.empty() || path[0] == '/') return fileSpec(path.c_str(), fileEncodingPOSIX);
    fileSpec file;
    // The relative-path resolver is tried first; the plain join below is the fallback.
    if (ResolveRelativePath(file_, false, path, &file) == 0) return file;
    const std::string folder = plat::dirName(file_.path() ? file_.path() : "");
    return fileSpec((folder + "/" + path).c_str(), fileEncodingPOSIX);
}

// The argument is not used. Empty questions mean nobody is asked, so slides without a usable
// picture are removed.
int32_t RDocument::LoadSlides(int32_t) { return LoadSlidesAsking({}); }

int32_t RDocument::LoadSlidesAsking(const MissingPictureQuestions& questions) {
    // Pictures added but not yet numbered go too, so a caller that wants to keep them has to add
    // them again, as ExportProjectInto does.
    slides_.clear();
    int16_t highest = 0;
    // Keeps its own copy of the settings, because replacing one picture runs WritePages, which
    // drops the entries of those still waiting here.
    struct Missing {
        int16_t n;
        std::string name;
        SlideSettings settings;
    };
    std::vector<Missing> missing;
    current_->ForEachPage([&](const std::string& path, const SlideSettings& settings, int16_t n) {
        // Counts missing pictures as well: entries 1, 2 and 5 give 5 even if the picture of 5 is
        // gone.
        highest = std::max(highest, n);
        // A file that is not a picture the page reader takes (a link, a
        // folder, another kind of file) is asked about as a missing one.
        if (!IsPictureFile(EntryPath(path))) {
            // Just noted here; removing the entry now would change the list under ForEachPage.
            missing.push_back({n, plat::baseName(path), settings});
            return;
        }
        // The stored text travels with the slide so that WritePages can write a relative path back
        // unchanged.
        slides_.push_back({ResolveEntry(path), n, settings, path});
    });
    std::stable_sort(slides_.begin(), slides_.end(),
                     [](const SlideEntry& a, const SlideEntry& b) { return a.number < b.number; });
    std::sort(missing.begin(), missing.end(),
              [](const Missing& a, const Missing& b) { return a.n < b.n; });
    // Without anyone to ask (or once told to remove them all), a missing
    // picture's slide goes with its entry.
    bool removeAll = !questions.ask;
    for (const Missing& m : missing) {
        for (;;) {
            const int16_t answer = removeAll ? kRemoveMissing : questions.ask(m.name, m.n);
            if (answer == kRemoveAllMissing) removeAll = true;
            // Anything other than a request to find the picture removes the entry, and so does
            // that request when there is no way to choose a file.
            if (answer != kFindMissing || !questions.find) {
                current_->RemovePage(m.n);
                break;
            }
            const std::string chosen = questions.find();
            // A cancelled choice puts the same question again.
            if (chosen.empty()) continue;
            const fileSpec file(chosen.c_str(), fileEncodingPOSIX);
            // Without an opens callback, passing the picture test is enough.
            if (IsPictureFile(chosen) && (!questions.opens || questions.opens(file))) {
                AddSlidePage(file, m.n, m.settings);
            } else {
                current_->RemovePage(m.n);
                if (questions.cantOpen) questions.cantOpen(plat::baseName(chosen));
            }
            break;
        }
    }
    // Set after the loop because AddSlidePage, through WritePages, sets it too. In the example
    // with entries 1, 2 and 5 it becomes 6.
    nextSlide_ = int16_t(highest + 1);
    return 0;
}

int32_t RDocument::AddSlideFile(const fileSpec& file) {
    if (slides_.size() >= size_t(kMaxSlides)) return 1;
    // Number 0 marks a slide without a place; NumberAddedSlides gives it one at the next save. The
    // empty stored text means its full path will be written.
    slides_.push_back({file, 0, DefaultSlideSettings(), std::string()});
    edited_ = std::make_unique<fileSpec>(file);
    plat::logf(plat::LogLevel::Info, "slide show: %s added, %d slides", file.path() ? file.path() : "",
               int(GetSlideTotal()));
    return 0;
}

int16_t RDocument::GetSlideTotal() const {
    // The entries already in the page list count by their highest number;
    // the added ones come on top.
    int16_t added = 0;
    for (const SlideEntry& e : slides_) added = int16_t(added + (e.number == 0 ? 1 : 0));
    // Slides 1, 2 and 5 with two added pictures give 7, not 5: gaps count as places.
    return int16_t(HighestNumber() + added);
}

int16_t RDocument::HighestNumber() const {
    int16_t highest = 0;
    for (const SlideEntry& e : slides_) highest = std::max(highest, e.number);
    // Before the slides are read, the page list's own count answers.
    return slides_.empty() ? current_->HighestPageNumber() : highest;
}

std::string RDocument::GetName() const {
    const std::string name = plat::baseName(file_.path() ? file_.path() : "");
    const size_t dot = name.rfind('.');
    // Cuts at the last dot, so "trip.old.dbp" gives "trip.old".
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool RDocument::IsModified() const {
    // An added picture without its entry yet is a change to keep.
    for (const SlideEntry& e : slides_)
        if (e.number == 0) return true;
    return current_->IsModified();
}

bool RDocument::IsUnchangedOnDisk(const fileSpec& file) const {
    // Nothing is recorded about a file other than this document's own, so there is no change to
    // report. Paths are compared as text.
    if (!file.path() || !file_.path() || std::string(file.path()) != file_.path()) return true;
    return current_->IsUnchangedOnDisk();
}

void RDocument::NumberAddedSlides() {
    int16_t highest = 0;
    for (const SlideEntry& e : slides_) highest = std::max(highest, e.number);
    // Starts behind the highest number in use, or later if nextSlide_ is further on: slides 1 and
    // 2 with nextSlide_ at 6 make the next one 6.
    int16_t next = std::max<int16_t>(nextSlide_, int16_t(highest + 1));
    for (SlideEntry& e : slides_) {
        if (e.number != 0) continue;
        e.number = next++;
        current_->SetPage(e.file.path() ? e.file.path() : "", e.settings, e.number);
    }
    nextSlide_ = next;
}

int32_t RDocument::Save(bool checkDisk) {
    // Checked before anything is numbered or written, so a throw leaves the show as it was.
    if (checkDisk && !IsUnchangedOnDisk(file_)) throw ModifiedOutside(file_);
    // Has to precede the configuration's save, because until then the added pictures have no page
    // entries.
    NumberAddedSlides();
    const int32_t result = current_->Save();
    // A failed save keeps the old snapshot.
    if (result == 0) SnapshotConfig();
    return result;
}

// Makes sure the target exists and can be used, binds the configuration to it, then saves. After
// the binding the document belongs to the new file.
int32_t RDocument::SaveAs(const fileSpec& file, bool checkDisk) {
    if (checkDisk && !IsUnchangedOnDisk(file)) throw ModifiedOutside(file);
    if (!file.path()) return kSaveFailed;
    const bool existed = exists(file);
    if (!existed) {
        if (int32_t code = fileCreate(file, fileAttrFile, fileBlankCode, fileBlankCode))
            return code == 10302 ? kSaveNoAccess : code;
    } else if (::access(file.path(), R_OK | W_OK) != 0) {
        // Reading is required as well as writing.
        return kSaveNoAccess;
    }
    // Comes before file_ changes, since the configuration works out full paths from the old
    // folder. On an error the document keeps its old file name.
    if (int32_t code = current_->MoveTo(file)) return code;
    file_ = file;
    try {
        return Save(checkDisk);
    } catch (const ModifiedOutside&) {
        // Passed on, so that the caller can tell an outside change from a failure; other
        // exceptions become a code below.
        throw;
    } catch (...) {
        return kSaveFailed;
    }
}

std::filesystem::path RDocument::FreeNameIn(const std::filesystem::path& folder,
                                            const std::filesystem::path& file) {
    std::filesystem::path target = folder / file.filename();
    // If "cat.jpg" is taken, "cat 2.jpg" is tried, then "cat 3.jpg", until a name is free.
    for (int n = 2; std::filesystem::exists(target); ++n)
        target = folder / (file.stem().string() + " " + std::to_string(n) + file.extension().string());
    return target;
}

// Saves twice: first to number the slides and bind the project to its new place, then to write the
// paths of the copied pictures. The relative paths come out right because the project already sits
// in its new folder when they are made.
int32_t RDocument::SaveWithPagesInto(const fileSpec& file, const fileSpec& folder) {
    if (!folder.path()) return kNoTargetOrFolder;
    if (int32_t code = SaveAs(file, false)) return code;
    for (SlideEntry& e : slides_) {
        if (e.number <= 0 || !e.file.path()) continue;
        // Only a plain picture is copied, never what a link points at.
        if (!IsPictureFile(e.file.path())) return kSaveFailed;
        // Two slides with equally named pictures get separate copies, since the first copy already
        // occupies the name.
        const std::filesystem::path copy = FreeNameIn(folder.path(), e.file.path());
        const fileSpec target(copy.c_str(), fileEncodingPOSIX);
        if (int32_t code = Paths::CopyItemIntoFolderOf(e.file.path(), target)) return code;
        e.file = target;
        if (int32_t code = current_->SetPagePath(e.file, e.number, true)) return code;
        // Reads back what was really stored, which is a relative path or, where none could be
        // made, the full one. Without this, e.stored would keep the old path and the next
        // WritePages would bring it back.
        if (const char* stored = current_->GetEntryText(ProjectConfigFile::List::Pages, e.number)) {
            std::string path;
            ParsePageEntry(stored, &path, nullptr);
            e.stored = path;
        }
    }
    return Save(false);
}

namespace {

// Sound entry 1 as the project holds it; false without one.
bool FirstSound(const ProjectConfigFile& config, std::string* path, BackgroundSoundSettings* settings) {
    bool found = false;
    config.ForEachBackgroundSound([&](const std::string& p, const BackgroundSoundSettings& s, int16_t n) {
        // An entry without a path is no sound, even if it carries settings.
        if (n != 1 || found || p.empty()) return;
        *path = p;
        *settings = s;
        found = true;
    });
    return found;
}

} // namespace

bool RDocument::GetBackgroundSound(std::string* path, BackgroundSoundSettings* settings) const {
    std::string stored;
    BackgroundSoundSettings found;
    const bool plain = FirstSound(*current_, &stored, &found) && IsSoundFile(EntryPath(stored));
    // The path is emptied when there is no usable sound, while the caller's settings stay
    // untouched.
    if (path) *path = plain ? EntryPath(stored) : std::string();
    if (settings && plain) *settings = found;
    return plain;
}

int32_t RDocument::CopyBackgroundSoundInto(RDocument* target, const fileSpec& folder) const {
    std::string path;
    BackgroundSoundSettings settings;
    // A show without a sound has nothing to copy and succeeds, even without a target or folder.
    if (!FirstSound(*current_, &path, &settings)) return 0;
    if (!target || !folder.path()) return kNoTargetOrFolder;
    const std::string sound = EntryPath(path);
    if (!IsSoundFile(sound)) return kSoundNotAFile;
    const std::filesystem::path copy = FreeNameIn(folder.path(), sound);
    if (int32_t code = Paths::CopyItemIntoFolderOf(sound.c_str(), fileSpec(copy.c_str(), fileEncodingPOSIX)))
        return code;
    // Just the file name is stored, which is looked up beside the target's project, so the folder
    // has to be that project's own. The entry stays in memory until the target is saved.
    return target->current_->SetBackgroundSound(copy.filename().string(), settings, 1);
}

int32_t RDocument::ExportProjectInto(const fileSpec& file, const fileSpec& folder,
                                     const MissingPictureQuestions& questions) {
    // A copy of the show as it is now is what goes; this one stays.
    RDocument copy(file_, true);
    *copy.working_ = *current_;
    // From here the copy edits its own configuration, so removed entries and new paths do not
    // touch this show.
    copy.current_ = copy.working_.get();
    if (int32_t code = copy.LoadSlidesAsking(questions)) return code;
    // Added pictures have no page entry and would be left out. They are appended after loading
    // because loading empties the copy's slides.
    for (const SlideEntry& e : slides_)
        if (e.number == 0) copy.slides_.push_back(e);
    copy.NumberAddedSlides();
    if (int32_t code = copy.SaveWithPagesInto(file, folder)) return code;
    if (int32_t code = CopyBackgroundSoundInto(&copy, folder)) return code;
    // The sound entry was set after the pictures' save, so one more save is needed to write it.
    return copy.Save(false);
}

int32_t RDocument::SetBackgroundSound(const std::string& path,
                                      const BackgroundSoundSettings& settings) {
    // The range comes from outside (a panel's options): a value that is no
    // fraction of the sound's length is kept at the nearest end.
    const auto fraction = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    BackgroundSoundSettings kept = settings;
    kept.start = fraction(settings.start);
    // A value that is not finite means the end of the sound here but the beginning for start. A
    // stop of 1.7 becomes 1 and one of -0.2 becomes 0.
    kept.stop = std::isfinite(settings.stop) ? fraction(settings.stop) : 1.0f;
    kept.fadeOutStart = std::isfinite(settings.fadeOutStart) ? fraction(settings.fadeOutStart) : 1.0f;
    kept.looped = settings.looped ? 1 : 0;
    // Callers get 0 or 1, whatever code the list gives.
    return current_->SetBackgroundSound(path, kept, 1) == 0 ? 0 : 1;
}

int32_t RDocument::SetBackgroundSoundRange(const std::string& path, float start, float stop,
                                           bool looped, float fadeOutStart) {
    // The values are passed on as they come; SetBackgroundSound brings them into range.
    BackgroundSoundSettings settings;
    settings.start = start;
    settings.stop = stop;
    settings.looped = looped ? 1 : 0;
    settings.fadeOutStart = fadeOutStart;
    return SetBackgroundSound(path, settings);
}

int32_t RDocument::RemoveBackgroundSound() {
    bool had = false;
    // Looks for entry 1 first, so that removing a sound that is not there answers 1.
    current_->ForEachBackgroundSound(
        [&had](const std::string&, const BackgroundSoundSettings&, int16_t n) { had = had || n == 1; });
    if (!had) return 1;
    return current_->RemoveBackgroundSound(1) == 0 ? 0 : 1;
}

int32_t RDocument::MakeNewPageFileName(const fileSpec& picturesFolder, std::string* name,
                                       fileSpec* file, size_t maxLength) {
    if (!picturesFolder.isValid() || !name || !file) return 1;
    return MakeUniquePageFileName(picturesFolder, name, file, maxLength);
}

int32_t RDocument::SaveToFile(const fileSpec& path, bool checkOutside) {
    // The same path saves in place; any other text, even another spelling of the path, goes
    // through SaveAs.
    const bool same = path.path() && file_.path() && std::string(path.path()) == file_.path();
    const int32_t result = same ? Save(checkOutside) : SaveAs(path, checkOutside);
    plat::logf(plat::LogLevel::Info, "slide show: saved %s with %d slides (%d)",
               path.path() ? path.path() : "", int(GetSlideTotal()), int(result));
    return result;
}

fileSpec RDocument::GetCurrentPicture() const {
    // An empty file spec stands for no picture added so far.
    return edited_ ? *edited_ : fileSpec();
}

// Neither number counts in IsModified, so a new project stays unmodified.
void RDocument::SetNewProjectItems() {
    current_->TopLeftPage().SetValue(1, false);
    current_->SelectedPage().SetValue(1, false);
}

// ---- the builder's operations ----

void RDocument::SortSlides() {
    // Added slides carry 0 and so gather at the front; the stable sort keeps them in the order
    // they were added.
    std::stable_sort(slides_.begin(), slides_.end(),
                     [](const SlideEntry& a, const SlideEntry& b) { return a.number < b.number; });
}

// Makes the page list agree with slides_ and has to follow a change to numbers, paths or settings
// there.
void RDocument::WritePages() {
    std::vector<ProjectConfigFile::PageEntry> entries;
    int16_t highest = 0;
    for (const SlideEntry& e : slides_) {
        // Added slides stay out of the list until NumberAddedSlides gives them a number.
        if (e.number <= 0) continue;
        entries.push_back({e.stored.empty() ? std::string(e.file.path() ? e.file.path() : "")
                                            : e.stored,
                           e.settings, e.number});
        highest = std::max(highest, e.number);
    }
    current_->ReplacePages(entries);
    // Slides 1, 2 and 4 make the next number 5; an empty show starts again at 1.
    nextSlide_ = int16_t(highest + 1);
}

// A number of 0 finds nothing, so added slides are not reachable this way. The pointer lasts until
// slides_ changes.
const RDocument::SlideEntry* RDocument::FindSlide(int16_t number) const {
    for (const SlideEntry& e : slides_)
        if (e.number == number && number > 0) return &e;
    return nullptr;
}

// Puts a picture in a numbered place, replacing the slide that was there.
int32_t RDocument::AddSlidePage(const fileSpec& file, int16_t number,
                                const SlideSettings& settings) {
    if (number < 1 || number > kMaxSlides) return 1;
    // The same picture written again (its settings changed) keeps the path
    // text the project held, relative to its folder.
    std::string stored;
    // Read before the erase below, which destroys the old slide and its text.
    if (const SlideEntry* old = FindSlide(number); old && old->file.compare(file) == 0) stored = old->stored;
    slides_.erase(std::remove_if(slides_.begin(), slides_.end(),
                                 [&](const SlideEntry& e) { return e.number == number; }),
                  slides_.end());
    slides_.push_back({file, number, settings, std::move(stored)});
    SortSlides();
    WritePages();
    return 0;
}

int32_t RDocument::RemoveSlide(int16_t number) {
    const auto before = slides_.size();
    // The guard keeps a call with 0 from sweeping away the added slides.
    slides_.erase(std::remove_if(slides_.begin(), slides_.end(),
                                 [&](const SlideEntry& e) { return e.number == number && number > 0; }),
                  slides_.end());
    if (slides_.size() == before) return 1;
    if (selected_ == number) selected_ = 0;
    WritePages();
    // The show keeps a selected slide while it has slides: the first.
    if (selected_ == 0)
        for (const SlideEntry& e : slides_)
            if (e.number > 0) {
                // slides_ is sorted, so the first numbered slide met is the lowest. This also
                // picks a slide if none was selected before.
                SelectSlide(e.number);
                break;
            }
    return 0;
}

int16_t RDocument::FindFreeSlot() const {
    return FindFreeSlotWrapping(1);
}

// Looks from the given number to the last, then from 1 up to it; 0 means that all places are
// taken.
int16_t RDocument::FindFreeSlotWrapping(int16_t from) const {
    if (from < 1 || from > kMaxSlides) from = 1;
    for (int16_t k = 0; k < kMaxSlides; ++k) {
        // Counts from 0 for the remainder and back to 1 after it: from 3, the tries are 3, 4 and
        // so on, and the one after kMaxSlides is 1.
        const int16_t n = int16_t((from - 1 + k) % kMaxSlides + 1);
        if (!FindSlide(n)) return n;
    }
    return 0;
}

// Relies on slides_ being sorted: 2, 5 and 6 become 1, 2 and 3.
bool RDocument::CloseGaps() {
    bool changed = false;
    int16_t n = 1;
    for (SlideEntry& e : slides_) {
        if (e.number <= 0) continue;
        if (e.number != n) {
            // Compared before the number changes. Later slides carry higher numbers than n, so a
            // selection moved once is not matched again.
            if (selected_ == e.number) selected_ = n;
            e.number = n;
            changed = true;
        }
        ++n;
    }
    if (changed) WritePages();
    return changed;
}

std::unique_ptr<ProjectConfigFile> RDocument::CopyConfig() const {
    // An independent copy, which TakeProjectConfiguration can later take back.
    return std::make_unique<ProjectConfigFile>(*current_);
}

void RDocument::SelectSlide(int16_t number) {
    // In memory 0 stands for no selection, while the project is given 1 in that case.
    selected_ = number > 0 && number <= kMaxSlides ? number : 0;
    current_->SelectedPage().SetValue(selected_ > 0 ? selected_ : 1, false);
}

int16_t RDocument::GetBackgroundColorIndex() const {
    return int16_t(current_->BackgroundColor().Value());
}

void RDocument::SetBackgroundColor(int16_t index) {
    current_->BackgroundColor().SetValue(index, false);
}

int16_t RDocument::GetHighestSlideNumber() {
    return HighestNumber();
}

RSlidePage RDocument::GetSlidePage(int16_t number) {
    // The first and last slide in slide order; entries added from the
    // easel have no place yet and answer nothing.
    if (number == kFirstSlide || number == kLastSlide) {
        const SlideEntry* found = nullptr;
        for (const SlideEntry& e : slides_)
            if (e.number > 0 && (!found || (number == kFirstSlide ? e.number < found->number
                                                                   : e.number > found->number)))
                found = &e;
        // With no numbered slide the search goes on with -1, which finds nothing and ends in the
        // placeholder.
        number = found ? found->number : int16_t(-1);
    }
    const SlideEntry* e = FindSlide(number);
    if (!e) return placeholder_;
    RSlidePage page;
    page.slideNumber = number;
    page.file = e->file;
    page.name = plat::baseName(e->file.path() ? e->file.path() : "");
    return page;
}

// Takes the nearest numbered slide on the wanted side, across gaps: with 2, 4 and 7 and 4
// selected, next is 7 and previous is 2. At either end the answer is null.
const RDocument::SlideEntry* RDocument::GetAdjacentSlide(int16_t direction) const {
    if (selected_ <= 0 || (direction != kNextSlide && direction != kPreviousSlide)) return nullptr;
    const SlideEntry* found = nullptr;
    for (const SlideEntry& e : slides_) {
        if (e.number <= 0) continue;
        if (direction == kNextSlide ? e.number > selected_ && (!found || e.number < found->number)
                                    : e.number < selected_ && (!found || e.number > found->number))
            found = &e;
    }
    return found;
}

int32_t RDocument::MoveSlide(int16_t from, int16_t to) {
    const int16_t highest = HighestNumber();
    if (from < 1 || from > highest || to < 1) return 1;
    // The places 1 to highest, gaps included: the moved place goes before
    // the place now at `to` (past the end: last), the others close up.
    std::vector<const SlideEntry*> places(size_t(highest), nullptr);
    for (const SlideEntry& e : slides_)
        if (e.number >= 1 && e.number <= highest) places[size_t(e.number - 1)] = &e;
    // Null when the place is a gap, in which case the gap itself is moved.
    const SlideEntry* moved = places[size_t(from - 1)];
    places.erase(places.begin() + (from - 1));
    // Removing the moved place shifts those behind it down by one, hence the extra 1 on the way
    // up. With A B C D, moving 1 to 3 gives index 1 and B A C D; moving 4 to 2 also gives index 1
    // and A D B C.
    const int at = std::clamp(to > from ? to - 2 : to - 1, 0, int(places.size()));
    places.insert(places.begin() + at, moved);
    std::vector<SlideEntry> now;
    for (size_t k = 0; k < places.size(); ++k)
        if (places[k]) {
            now.push_back(*places[k]);
            // Empty places use up a number too, so gaps survive the move.
            now.back().number = int16_t(k + 1);
        }
    for (const SlideEntry& e : slides_)
        if (e.number <= 0 || e.number > highest) now.push_back(e);
    // places points into slides_, so the old slides may go only now that the copies are complete.
    slides_ = std::move(now);
    SortSlides();
    if (selected_ == from) selected_ = int16_t(at + 1);
    WritePages();
    return 0;
}

// Shifts a range of numbers by delta. Shifting 2 to 3 by 1 in a show of 1, 2, 3 and 4 gives 1, 3
// and 4: the former 4 gives way.
void RDocument::RenumberSlides(int16_t first, int16_t last, int16_t delta) {
    if (delta == 0 || last < first) return;
    std::vector<SlideEntry> shifted, others;
    for (const SlideEntry& e : slides_) {
        if (e.number >= first && e.number <= last) {
            shifted.push_back(e);
            shifted.back().number = int16_t(e.number + delta);
        } else {
            others.push_back(e);
        }
    }
    // A shifted slide takes its new number from any slide that had it.
    slides_.clear();
    for (const SlideEntry& e : others) {
        // Added slides all carry 0 and are never treated as taken.
        const bool taken = std::any_of(shifted.begin(), shifted.end(), [&](const SlideEntry& s) {
            return e.number > 0 && s.number == e.number;
        });
        if (!taken) slides_.push_back(e);
    }
    // A slide shifted below 1 or beyond kMaxSlides drops out of the show.
    for (const SlideEntry& e : shifted)
        if (e.number >= 1 && e.number <= kMaxSlides) slides_.push_back(e);
    SortSlides();
    WritePages();
}

int32_t RDocument::RenumberSlide(int16_t oldNumber, int16_t newNumber) {
    // A number in use is refused, unlike in RenumberSlides, where the shifted slide replaces the
    // other.
    if (newNumber < 1 || newNumber > kMaxSlides || FindSlide(newNumber)) return 1;
    for (SlideEntry& e : slides_)
        if (e.number == oldNumber && oldNumber > 0) {
            e.number = newNumber;
            SortSlides();
            WritePages();
            // Leaves at once, because sorting has moved the elements this loop is walking over.
            return 0;
        }
    return 1;
}

std::optional<SlideSettings> RDocument::GetSlideSettings(int32_t number) {
    if (const SlideEntry* e = FindSlide(int16_t(number))) return e->settings;
    return std::nullopt;
}

void RDocument::TakeProjectConfiguration(const RProjectConfiguration& configuration) {
    // A configuration of another kind is ignored and nothing changes.
    const auto* config = dynamic_cast<const ProjectConfigFile*>(&configuration);
    if (!config) return;
    // The file on disk is as last read or written, whatever the settings
    // that come back recorded of it then.
    const ProjectConfigFile::DiskRecord disk = working_->GetDiskRecord();
    const bool sameFile = working_->File().path() && config->File().path() &&
                          std::string(working_->File().path()) == config->File().path();
    *working_ = *config;
    // Without this, a save after undo would compare the file with an older stamp and report an
    // outside change. For another file the incoming stamp is the right one.
    if (sameFile) working_->SetDiskRecord(disk);
    current_ = working_.get();
    // The slides as the configuration holds them (no entry is dropped).
    std::vector<SlideEntry> added;
    // Added pictures are not part of a configuration, so they are set aside and survive the
    // exchange.
    for (const SlideEntry& e : slides_)
        if (e.number == 0) added.push_back(e);
    slides_.clear();
    current_->ForEachPage([&](const std::string& path, const SlideSettings& settings, int16_t n) {
        // The pictures are not tested here as they are on loading, so a slide whose file is gone
        // keeps its entry.
        slides_.push_back({ResolveEntry(path), n, settings, path});
    });
    for (const SlideEntry& e : added) slides_.push_back(e);
    SortSlides();
    // The selection is given up when its slide does not exist in the configuration taken.
    if (selected_ && !FindSlide(selected_)) selected_ = 0;
}

} // namespace Pictorion
