#pragma once
// The framework's root object and its run-time type test by class name.

// A class record: the name a type test matches. Two records match when their
// names are equal byte for byte, whatever their addresses.
struct wkxClassRecord {
    const char* name;
};

bool wkxClassMatches(const wkxClassRecord& a, const wkxClassRecord& b);

// The framework's class records.
extern const wkxClassRecord wkxObjectClass;
extern const wkxClassRecord wkxApplicationClass;
extern const wkxClassRecord wkxWindowClass;
extern const wkxClassRecord wkxDesktopWindowClass; // holds "wkxDestopWindow"
extern const wkxClassRecord wkxDialogClass;
extern const wkxClassRecord wkxModalDialogClass;
extern const wkxClassRecord wkxDisplayWindowClass;
extern const wkxClassRecord wkxMenuClass;
extern const wkxClassRecord wkxPopupClass;
extern const wkxClassRecord wkxControlClass;
extern const wkxClassRecord wkxButtonClass;
extern const wkxClassRecord wkxCheckButtonClass;
extern const wkxClassRecord wkxPushButtonClass;
extern const wkxClassRecord wkxRadioButtonClass;
extern const wkxClassRecord wkxScrollBarClass;
extern const wkxClassRecord wkxEditorClass;
extern const wkxClassRecord wkxLineEditorClass;
extern const wkxClassRecord wkxTextEditorClass;
extern const wkxClassRecord wkxStaticControlClass;
extern const wkxClassRecord wkxStaticFrameClass;
extern const wkxClassRecord wkxStaticIconClass;
extern const wkxClassRecord wkxStaticTextClass;
extern const wkxClassRecord wkxTextListClass;
extern const wkxClassRecord wkxTextList1Class;
extern const wkxClassRecord wkxTextListNClass;

// The type test of a framework class given by its own record: true when
// `asked` names that class or the class its test falls back to, and so on
// up to wkxObject. Push and radio buttons fall back to wkxControl (not
// wkxButton), and the two text list kinds to wkxControl (not wkxTextList).
// Every framework class's isKindOf answers this for its own record.
bool wkxClassIsKindOf(const wkxClassRecord& own, const wkxClassRecord& asked);

class wkxObject {
  public:
    virtual ~wkxObject() = default;
    virtual bool isKindOf(const wkxClassRecord& record) const {
        return wkxClassIsKindOf(wkxObjectClass, record);
    }
};
