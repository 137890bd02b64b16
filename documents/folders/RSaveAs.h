#pragma once
// The save dialog of pictures, slide shows and ideas (templates): it starts
// in the kind's folder (or beside the document open now), falls back to the
// home folder and then to no folder at all, gives the chosen name the
// document's extension and remembers the folder chosen for the kind.

#include "framework/navigation/NavigationBase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Pictorion {

class RSaveAs : public FileDesignator {
  public:
    static constexpr int16_t kPathMissingAlertKind = 4118;
    static constexpr int16_t kAnswerOK = 4;

    // What the dialog asks of the program around it.
    struct Hooks {
        // The Undo and Redo items with their plain titles, and up to date again.
        std::function<void()> plainUndoTitles = [] {};
        std::function<void()> updateUndoTitles = [] {};
        // The file of the slide show open now, else of the current picture;
        // empty for none.
        std::function<std::string()> currentDocument = [] { return std::string(); };
        // Whether the current picture was saved as an idea.
        std::function<bool()> savedAsTemplate = [] { return false; };
        // The easel saves the current picture as an idea at the path (the
        // file layer's code), and marks it saved as an idea.
        std::function<int32_t(const std::string& path)> saveTemplate =
            [](const std::string&) { return int32_t(-1); };
        std::function<void()> markSavedAsTemplate = [] {};
    };
    static void SetHooks(Hooks hooks);

    RSaveAs();

    // Runs the dialog for the kind with the default name. 0 when a file was
    // chosen (ChosenFile), 1 when the user gave up or cancelled; else the
    // dialog's error. Unless `silent`, a dialog that cannot start anywhere
    // asks with "CantSave_PathMissing" before it runs without a folder.
    int32_t Run(int kind, const std::string& defaultName, const std::string& extension,
                bool silent);
    const std::string& ChosenFile() const { return chosen_; }

    // The current picture saved as an idea: the save dialog with the box
    // that also puts it into the Idea Machine, then the save. 1 when saved
    // (`out` the file), else 0.
    static int16_t SaveAsTemplate(std::string* out);
    // Puts the saved idea into the Idea Machine folder. An idea of that name
    // there is replaced only when the user agrees, by a copy under a
    // temporary name renamed over it: a failed replace keeps the old file.
    // 0 when copied or given up; 1 when the user wants the dialog again.
    static int16_t CopyIntoIdeaMachine(const std::string& saved);

    // The name with the extension of the kind's document type (slide shows
    // for kind 11, ideas for 19, pictures otherwise), in place of another
    // extension; one that differs only in case is kept.
    static std::string WithDocumentExtension(int kind, const std::string& name);
    // The typed name, with the default name's extension appended when it
    // has none or another one (compared without regard to case).
    static std::string WithDefaultExtension(const std::string& typed,
                                            const std::string& defaultName);

  private:
    int32_t runAt(const std::string& folder);

    std::string extension_;
    std::string chosen_;
};

} // namespace Pictorion
