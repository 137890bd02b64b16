#pragma once
// Pictorion::RPage: a handle on one picture's page data, with the page's
// place in a slide show (document, slide number, slide settings). Every
// holder of a picture holds an RPage; pages on the same file share one page
// data through the process's list of open page data, counted by use.

#include "documents/pages/PageEngines.h"
#include "documents/pages/RPageData.h"
#include "framework/files/filePath.h"
#include "framework/memory/OpNew.h"
#include "framework/text/tString.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace Pictorion {

// The slide number of a page that is not a slide of a show.
constexpr int16_t kNotASlide = -1;

class RPage : public RPageObjectOwner, public OpNew {
  public:
    // What a save throws when the page's file changed on disk since it was
    // read: status 10300 and the file's path.
    class PageModifiedOutside : public std::exception {
      public:
        PageModifiedOutside(const fileSpec& path, int32_t status)
            : path_(path), status_(status) {}
        const fileSpec& GetPath() const { return path_; }
        int32_t GetStatus() const { return status_; }

      private:
        fileSpec path_;
        int32_t status_;
    };

    // A handle on the open page data of the path, or on a new one (a
    // template when the file's extension is the template extension or it
    // lies in the template folder; savable unless the slide number is -1).
    // A shared page data whose file changed on disk since it was read reads
    // its header again.
    RPage(const fileSpec& path, RSlideShowDocument* document, int16_t slideNumber,
          const SlideSettings& settings, bool fresh, int16_t savedState);
    // Drops the clips of all kinds but bitmaps, then the handle's use of
    // the page data (deleted with its last handle).
    ~RPage() override;
    RPage(const RPage&) = delete;
    RPage& operator=(const RPage&) = delete;

    RQVKFile* GetArchive() override { return data_ ? data_->GetArchive() : nullptr; }
    int16_t GetOwnerKind() const override { return kOwnerIsPage; }

    // Null when the page data could not be made.
    RPageData* GetPageData() const { return data_; }
    int16_t IsTemplate() const { return template_; }
    RSlideShowDocument* GetDocument() const { return document_; }
    int16_t GetSlideNumber() const { return slideNumber_; }

    int16_t GetNextObject(RIterator& it, RPageObject** out, uint32_t type) const;
    // Sets the page data's modified flag (fresh cleared); the previous flag.
    int16_t SetModified(int16_t value);

    // 0 when something on the page moves or plays over time: a path
    // animation of an active object, an active movie, or an active Flash or
    // 3-D animation with more than one frame. Else 1.
    int16_t HasOnlyStillContent();
    // The texts of the active text objects, top first, then left, each
    // followed by a space; stops at the first one without editor or text.
    // Null when there was no text.
    std::unique_ptr<tString> CollectText() const;

    // Nothing for a page that is not a slide. Otherwise stores the number
    // and, when asked and the page belongs to a document, tells the
    // document and answers its result; else the flag.
    int32_t SetSlideNumber(int16_t number, bool tellDocument);
    int16_t GetTransitionEffect() const { return settings_.transitionEffect; }
    void SetTransitionEffect(int16_t value) { settings_.transitionEffect = value; }
    int16_t GetTransitionSound() const { return settings_.transitionSound; }
    void SetTransitionSound(int16_t value) { settings_.transitionSound = value; }
    float GetDurationToNextSlide(uint8_t* advanceFlag) const;
    void SetDurationToNextSlide(float seconds, uint8_t advanceFlag);
    const SlideSettings& GetSlideSettings() const { return settings_; }
    // The user's "Slide Show Interval"; 0 when absent.
    static float GetDefaultSlideInterval();

    // ---- saving (RPage_Save.cpp) ----
    // Saves into the page's own file. With the check, a file changed on
    // disk since it was read throws PageModifiedOutside instead. On success
    // the page data's saved state is set. 1 without page data.
    int32_t Save(bool checkOutside);
    // Saves under the new path and makes this page a handle on a new page
    // data read from there; pages sharing the old page data keep it on the
    // old file. The own path saves as Save. 1 without page data, 10300 when
    // the path cannot be written, else the first failure; on any failure
    // the page keeps its page data.
    int32_t SaveAs(const fileSpec& path, int16_t activeArgument, bool checkOutside);
    // The page's path and slide settings into its document's entry. 0.
    int32_t UpdateDocumentEntry();

    // The number of pages on the page data.
    static int32_t UseCountOf(const RPageData* data);
    // The open page data of a path, or null.
    static RPageData* FindOpenPageData(const fileSpec& path);
    // Whether the path is the file or a temporary file of an open page data.
    static bool IsPathInUse(const fileSpec& path);

  private:
    // Enters the page data in the open list with one use.
    static void EnterPageData(RPageData* data);
    // Drops one use of the page data, deleting it with its last.
    static void ReleasePageData(RPageData* data);

    int16_t template_ = 0;
    RPageData* data_ = nullptr;
    RSlideShowDocument* document_;
    int16_t slideNumber_;
    SlideSettings settings_;
};

// The extension that makes a picture a template, from "FileExtensions".
tString TemplateExtension();

// ---- new pages and file names (RPage_Save.cpp) ----

// A slide's settings from the user's defaults ("Transition Effect",
// "Transition Sound Effect", "Slide Show Interval").
SlideSettings DefaultSlideSettings();

// The extension of pictures.
constexpr const char* kPictureExtension = ".dbx";

// A new untitled page in the folder under a free default name, with a
// background of the canvas's size; none when no name can be had.
std::unique_ptr<RPage> NewPage(const fileSpec& folder);
// A free picture name in the folder for the name (the default page name
// when empty): numbered from 1, with ".dbx", never the file or a temporary
// file of an open page. The name comes back without the extension. 1
// without a name; else 0 or a file code.
int32_t MakeUniquePageFileName(const fileSpec& folder, std::string* name, fileSpec* outPath,
                               size_t maxLength);
// Appends ".dbx" unless the name is longer than it and ends in it.
void AppendPictureExtension(std::string& name);
// A new picture file of a free temporary name in the folder (numbered from
// 1, names of open pages refused), made exclusively: a name taken meanwhile
// takes the next number, and no link is ever followed. Self-deleting when
// asked. Created and open; none when it cannot be made.
RPcnFile* CreateTempFile(const fileSpec& folder, bool selfDeleting);
// The page drawn into the canvas's composition port and compressed at the
// highest quality; none on failure. The stage is redrawn afterwards.
memObject* RenderPageToJPEG(RPage& page);

} // namespace Pictorion
