/*
 * Asks for a sound's name with the shared name-entry dialog, adding its own limits, field position
 * and name check.
 */
#include "shell/dialogs/RDlgEnterSnd.h"

#include "framework/memory/memPtr.h"

#include <string>

namespace Pictorion {

RDlgEnterSnd::RDlgEnterSnd(CListener* owner, uint32_t replyId)
    : RDlgNameEntry(owner, replyId, "EnterSoundName") {}

int16_t RDlgEnterSnd::Open(const char* initialText) {
    RDlgTextField::Setup setup;
    setup.maxLength = kMaxCharacters;
    setup.filter = FileNameKeyFilter;
    return OpenWith("EnterSnd", kTextBoxImage, initialText, kNameSize, std::move(setup));
}

dcRect RDlgEnterSnd::FieldRect(const dcRect& area) const {
    dcRect r = area;
    // Only the top moves, so the field becomes taller by kRaise and keeps its bottom edge.
    r.top = int16_t(r.top - kRaise);
    return r;
}

void RDlgEnterSnd::Accept() {
    voTextEdit* field = Field();
    if (!field) return;
    char* copied = field->CopyTextUTF8(kNameSize - 1, nullptr);
    if (!copied) return;
    const bool named = TrimBlanks(copied);
    std::string name = copied;
    memFreePtr(copied);
    if (!named) return;
    SetName(name);
    // Any non-zero answer shows the same warning, and the dialog stays open.
    if (CheckName(name.c_str()) != 0) {
        ShowWarning();
        return;
    }
    Answer(std::move(name));
}

} // namespace Pictorion
