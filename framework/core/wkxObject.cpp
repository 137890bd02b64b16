/*
 * Answers run-time type questions by walking a table of class records instead of using C++ type
 * information. A class's isKindOf hands its own record to wkxClassIsKindOf, which compares names
 * and moves on through fallbackOf until one matches or the chain ends. The table, not the C++
 * inheritance, decides the answer, so a new class needs both a record and a row here.
 */
#include "framework/core/wkxObject.h"

#include <cstring>

// These records hold only a pointer to a literal, so they are initialised before any constructor
// of a global object runs.
const wkxClassRecord wkxObjectClass{"wkxObject"};
const wkxClassRecord wkxApplicationClass{"wkxApplication"};
const wkxClassRecord wkxWindowClass{"wkxWindow"};
// The spelling in the string is what a test compares, so a record named "wkxDesktopWindow" does
// not match this one.
const wkxClassRecord wkxDesktopWindowClass{"wkxDestopWindow"};
const wkxClassRecord wkxDialogClass{"wkxDialog"};
const wkxClassRecord wkxModalDialogClass{"wkxModalDialog"};
const wkxClassRecord wkxDisplayWindowClass{"wkxDisplayWindow"};
const wkxClassRecord wkxMenuClass{"wkxMenu"};
const wkxClassRecord wkxPopupClass{"wkxPopup"};
const wkxClassRecord wkxControlClass{"wkxControl"};
const wkxClassRecord wkxButtonClass{"wkxButton"};
const wkxClassRecord wkxCheckButtonClass{"wkxCheckButton"};
const wkxClassRecord wkxPushButtonClass{"wkxPushButton"};
const wkxClassRecord wkxRadioButtonClass{"wkxRadioButton"};
const wkxClassRecord wkxScrollBarClass{"wkxScrollBar"};
const wkxClassRecord wkxEditorClass{"wkxEditor"};
const wkxClassRecord wkxLineEditorClass{"wkxLineEditor"};
const wkxClassRecord wkxTextEditorClass{"wkxTextEditor"};
const wkxClassRecord wkxStaticControlClass{"wkxStaticControl"};
const wkxClassRecord wkxStaticFrameClass{"wkxStaticFrame"};
const wkxClassRecord wkxStaticIconClass{"wkxStaticIcon"};
const wkxClassRecord wkxStaticTextClass{"wkxStaticText"};
const wkxClassRecord wkxTextListClass{"wkxTextList"};
const wkxClassRecord wkxTextList1Class{"wkxTextList1"};
const wkxClassRecord wkxTextListNClass{"wkxTextListN"};

bool wkxClassMatches(const wkxClassRecord& a, const wkxClassRecord& b) {
    // The address check is a shortcut; a separate record with the same name matches too.
    return &a == &b || std::strcmp(a.name, b.name) == 0;
}

namespace {

// One link of the chain. Links must never form a loop, or a failed test would not end.
struct Fallback {
    const wkxClassRecord* own;
    const wkxClassRecord* next; // the test this class falls back to
};

// Each class answers its own name, else the test of `next`.
const Fallback kFallbacks[] = {
    {&wkxApplicationClass, &wkxObjectClass},
    {&wkxWindowClass, &wkxObjectClass},
    {&wkxDesktopWindowClass, &wkxWindowClass},
    {&wkxDialogClass, &wkxDesktopWindowClass},
    {&wkxModalDialogClass, &wkxDialogClass},
    {&wkxDisplayWindowClass, &wkxWindowClass},
    {&wkxMenuClass, &wkxObjectClass},
    {&wkxPopupClass, &wkxMenuClass},
    {&wkxControlClass, &wkxObjectClass},
    {&wkxButtonClass, &wkxControlClass},
    {&wkxCheckButtonClass, &wkxButtonClass},
    {&wkxPushButtonClass, &wkxControlClass},  // skips wkxButton
    {&wkxRadioButtonClass, &wkxControlClass}, // skips wkxButton
    {&wkxScrollBarClass, &wkxControlClass},
    {&wkxEditorClass, &wkxControlClass},
    {&wkxLineEditorClass, &wkxEditorClass},
    {&wkxTextEditorClass, &wkxEditorClass},
    {&wkxStaticControlClass, &wkxControlClass},
    {&wkxStaticFrameClass, &wkxStaticControlClass},
    {&wkxStaticIconClass, &wkxStaticControlClass},
    {&wkxStaticTextClass, &wkxStaticControlClass},
    {&wkxTextListClass, &wkxControlClass},
    {&wkxTextList1Class, &wkxControlClass}, // skips wkxTextList
    {&wkxTextListNClass, &wkxControlClass}, // skips wkxTextList
};

// Looks up by address, unlike the name match above, so a copy of a record has no fallback.
// wkxObjectClass has no row either, and its null ends the walk.
const wkxClassRecord* fallbackOf(const wkxClassRecord* own) {
    for (const Fallback& f : kFallbacks)
        if (f.own == own) return f.next;
    return nullptr;
}

} // namespace

bool wkxClassIsKindOf(const wkxClassRecord& own, const wkxClassRecord& asked) {
    // Asking wkxModalDialog for wkxWindow passes wkxDialog and the desktop window and succeeds on
    // the fourth record. Asking wkxTextList1 for wkxTextList tries wkxTextList1, wkxControl and
    // wkxObject, then returns false.
    for (const wkxClassRecord* r = &own; r != nullptr; r = fallbackOf(r))
        if (wkxClassMatches(*r, asked)) return true;
    return false;
}
