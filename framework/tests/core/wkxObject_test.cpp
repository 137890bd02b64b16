/*
 * Checks which class names each framework class record answers to, and that a subclass can add its
 * own. One table holds both the classes and the names expected to be true, and the names to ask
 * are collected from the same table. A class added there is therefore also asked of all the
 * others, and each pair not listed must come out false.
 */
#include "framework/core/wkxObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// trueFor has to be complete, with the class's own name and its bases, as a name left out is
// expected to be false.
struct Row {
    const wkxClassRecord* own;
    std::vector<std::string> trueFor;
};

// Each class answers true for exactly these names (and false for the rest).
const Row kMatrix[] = {
    {&wkxObjectClass, {"wkxObject"}},
    {&wkxApplicationClass, {"wkxApplication", "wkxObject"}},
    {&wkxWindowClass, {"wkxWindow", "wkxObject"}},
    {&wkxDesktopWindowClass, {"wkxDestopWindow", "wkxWindow", "wkxObject"}},
    {&wkxDialogClass, {"wkxDialog", "wkxDestopWindow", "wkxWindow", "wkxObject"}},
    {&wkxModalDialogClass,
     {"wkxModalDialog", "wkxDialog", "wkxDestopWindow", "wkxWindow", "wkxObject"}},
    {&wkxDisplayWindowClass, {"wkxDisplayWindow", "wkxWindow", "wkxObject"}},
    {&wkxMenuClass, {"wkxMenu", "wkxObject"}},
    {&wkxPopupClass, {"wkxPopup", "wkxMenu", "wkxObject"}},
    {&wkxControlClass, {"wkxControl", "wkxObject"}},
    {&wkxButtonClass, {"wkxButton", "wkxControl", "wkxObject"}},
    {&wkxCheckButtonClass, {"wkxCheckButton", "wkxButton", "wkxControl", "wkxObject"}},
    {&wkxPushButtonClass, {"wkxPushButton", "wkxControl", "wkxObject"}},
    {&wkxRadioButtonClass, {"wkxRadioButton", "wkxControl", "wkxObject"}},
    {&wkxScrollBarClass, {"wkxScrollBar", "wkxControl", "wkxObject"}},
    {&wkxEditorClass, {"wkxEditor", "wkxControl", "wkxObject"}},
    {&wkxLineEditorClass, {"wkxLineEditor", "wkxEditor", "wkxControl", "wkxObject"}},
    {&wkxTextEditorClass, {"wkxTextEditor", "wkxEditor", "wkxControl", "wkxObject"}},
    {&wkxStaticControlClass, {"wkxStaticControl", "wkxControl", "wkxObject"}},
    {&wkxStaticFrameClass, {"wkxStaticFrame", "wkxStaticControl", "wkxControl", "wkxObject"}},
    {&wkxStaticIconClass, {"wkxStaticIcon", "wkxStaticControl", "wkxControl", "wkxObject"}},
    {&wkxStaticTextClass, {"wkxStaticText", "wkxStaticControl", "wkxControl", "wkxObject"}},
    {&wkxTextListClass, {"wkxTextList", "wkxControl", "wkxObject"}},
    {&wkxTextList1Class, {"wkxTextList1", "wkxControl", "wkxObject"}},
    {&wkxTextListNClass, {"wkxTextListN", "wkxControl", "wkxObject"}},
};

TEST(wkxClassIsKindOf, ClassByNameMatrix) {
    std::vector<std::string> names;
    // Names are taken as the records spell them, so "wkxDestopWindow" is the text that matches. By
    // the table, wkxTextList1 and wkxTextListN do not answer to "wkxTextList".
    for (const Row& row : kMatrix) names.push_back(row.own->name);
    names.push_back("wkxDesktopWindow"); // the class name, which no record holds
    for (const Row& row : kMatrix) {
        for (const std::string& name : names) {
            // A record of another address with the same text must match too.
            wkxClassRecord asked{name.c_str()};
            // Stays false for a name that is in no row's list, such as the one added above.
            bool expected = false;
            for (const std::string& t : row.trueFor) expected |= (t == name);
            EXPECT_EQ(wkxClassIsKindOf(*row.own, asked), expected)
                << row.own->name << " asked " << name;
        }
    }
}

TEST(wkxObject, SubclassesExtendTheTest) {
    // Static, because a method of a local struct cannot use the automatic variables of the
    // function around it.
    static const wkxClassRecord clipClass{"ClipObject"};
    struct Clip : wkxObject {
        bool isKindOf(const wkxClassRecord& r) const override {
            // The call to the base keeps the inherited names: without it a Clip would deny being a
            // wkxObject.
            return wkxClassMatches(r, clipClass) || wkxObject::isKindOf(r);
        }
    };
    Clip clip;
    // Asked through the base type, so the answers depend on the override being virtual.
    const wkxObject& base = clip;
    EXPECT_TRUE(base.isKindOf(wkxObjectClass));
    // This temporary record has its own address, so only the text can match.
    EXPECT_TRUE(base.isKindOf(wkxClassRecord{"ClipObject"}));
    EXPECT_FALSE(base.isKindOf(wkxWindowClass));
    EXPECT_FALSE(wkxObject().isKindOf(clipClass));
}

} // namespace
