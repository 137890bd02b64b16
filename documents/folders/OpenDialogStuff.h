#pragma once
// The dialog kinds 0 to 19: what every open, import, export and save dialog
// of the program starts with — its folder (remembered per user under a
// folder key of the folder layout, with computed defaults), its title's key
// in "OpenDialogTitlesMac", a kind name, and the settings the media dialogs
// keep between uses. One object per kind lives for the whole run.

#include "documents/folders/Paths.h"

#include "framework/files/filePath.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Pictorion {

class OpenDialogStuff {
  public:
    static constexpr int kKindCount = 20;
    static constexpr int kTemplateKind = 19;
    static constexpr int kIdeaMachineKind = 4;
    static constexpr int kProjectSaveKind = 11;

    // The static object of a kind; none outside 0 to 19.
    static OpenDialogStuff* ForKind(int kind);
    // ComputeDefaultFolder of every kind in order (at every log-in).
    static void ResetAllDefaultFolders();
    // Frees the kinds' texts (at shutdown).
    static void ReleaseAllTexts();
    // Where the folder layout comes from (the application's); none: no folders.
    static void SetPathsSource(std::function<Paths*()> source);

    OpenDialogStuff(Paths::NavigationID folderKey, int16_t optionFlag, const char* kindName,
                    const char* titleKey, bool optionsShown);
    virtual ~OpenDialogStuff() = default;
    OpenDialogStuff(const OpenDialogStuff&) = delete;
    OpenDialogStuff& operator=(const OpenDialogStuff&) = delete;

    // The kind's folder for the current user; when it does not exist the
    // default is computed and the folder taken again. 0, or the file layer's
    // error for a folder that still does not exist.
    virtual int32_t GetFolder(fileSpec* out);
    virtual void ComputeDefaultFolder() = 0;
    // Remembers the folder as the kind's for the current user.
    void SetFolder(const fileSpec& folder);
    // The title from "OpenDialogTitlesMac", loaded once, at most 254 bytes.
    const std::string& LoadTitle();
    void ReleaseTexts();

    Paths::NavigationID FolderKey() const { return folderKey_; }
    const char* KindName() const { return kindName_; }
    const char* TitleKey() const { return titleKey_; }

    int16_t optionFlag;
    int16_t value16 = 0;
    std::string text1, text2;
    int16_t formatChoice = 2;
    int16_t fileTypeChoice = 7;
    uint8_t secondOption = 0;
    uint8_t firstOption = 1;
    uint8_t optionsShown;
    uint8_t exportFlag = 1;
    uint8_t exportBytes[2] = {0, 0};
    int16_t copyToIdeaMachine = 0;

  protected:
    static Paths* paths();
    // The format, file-type and option choices back to their first values.
    void ResetChoices();
    // The first of the ids whose folder exists (the last one taken when
    // none does), remembered as the kind's folder.
    void SetFirstExisting(std::initializer_list<Paths::NavigationID> ids);

  private:
    Paths::NavigationID folderKey_;
    const char* kindName_;
    const char* titleKey_;
    bool titleLoaded_ = false;
    std::string title_;
};

// Kinds 0 to 3, 5, 6, 15 and 17: the pictures' folders.
class MyPixDefaultDir : public OpenDialogStuff {
  public:
    using OpenDialogStuff::OpenDialogStuff;
    void ComputeDefaultFolder() override;
};

// Kinds 10 to 13 and 18: the slide shows' folders.
class MyProjectsDefaultDir : public MyPixDefaultDir {
  public:
    using MyPixDefaultDir::MyPixDefaultDir;
};

// Kind 14: the movie export of slide shows; the format choice is the video
// editor export's default standard.
class MyMoviesDefaultDir : public OpenDialogStuff {
  public:
    using OpenDialogStuff::OpenDialogStuff;
    void ComputeDefaultFolder() override;
    // The video-editor export's default video standard.
    static inline int16_t defaultVideoStandard = 0;
};

// Kind 19: the templates' folder.
class MyTemplateDefaultDir : public OpenDialogStuff {
  public:
    using OpenDialogStuff::OpenDialogStuff;
    void ComputeDefaultFolder() override;
};

// Kinds 7 and 16: movies to add or load.
class MoviesDefaultDir : public OpenDialogStuff {
  public:
    using OpenDialogStuff::OpenDialogStuff;
    void ComputeDefaultFolder() override;
};

// Kinds 8 and 9: sounds to import; no fallback.
class SoundsDefaultDir : public OpenDialogStuff {
  public:
    using OpenDialogStuff::OpenDialogStuff;
    void ComputeDefaultFolder() override;
};

// Kind 4: the Idea Machine, a folder in the program's base folder that the
// save dialogs reach through a link at "OpenIdeaMachinePath".
class IdeaMachineDefaultDir : public OpenDialogStuff {
  public:
    using OpenDialogStuff::OpenDialogStuff;
    // The Idea Machine folder; 0 when it exists, else the check's code.
    int32_t GetFolder(fileSpec* out) override;
    void ComputeDefaultFolder() override;
    const fileSpec& IdeaMachineFolder() const { return ideaMachine_; }
    // The alias path: the kind's remembered folder, whatever is there.
    fileSpec AliasPath();

  private:
    fileSpec ideaMachine_;
};

// The Idea Machine folder, invalid when there is none.
fileSpec GetIdeaMachineFolder();
// A link at the kind-4 folder's path to the Idea Machine folder, made when
// nothing is there; RemoveIdeaMachineAlias removes only such a link (a real
// folder the user chose stays).
void CreateIdeaMachineAlias();
void RemoveIdeaMachineAlias();

} // namespace Pictorion
