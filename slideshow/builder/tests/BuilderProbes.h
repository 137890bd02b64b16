#pragma once
// What the builder's tests read off the builder: its show's pictures by
// place, the tray's names, a tray entry chosen, and a folder of the
// test's own.

#include "slideshow/builder/RPicker.h"

#include "framework/events/RMessage.h"
#include "interface/scrollers/RBBitmapScroller.h"
#include "slideshow/document/RDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace builderprobes {

// The pictures by place ("1 _ 3"), up to the highest slide.
inline std::string places(Pictorion::RDocument& document) {
    std::string out;
    for (int16_t n = 1; n <= document.GetHighestSlideNumber(); ++n) {
        const Pictorion::RDocument::SlideEntry* slide = document.FindSlide(n);
        out += (out.empty() ? "" : " ") +
               (slide ? std::filesystem::path(slide->file.path()).stem().string() : std::string("_"));
    }
    return out;
}

// The tray's names in order.
inline std::string trayNames(Pictorion::RPicker& builder) {
    std::string out;
    Pictorion::RBBitmapScroller* tray = builder.Tray();
    for (int16_t n = 0; tray && n < tray->ButtonCount(); ++n)
        out += (out.empty() ? "" : " ") + tray->GetEntry(n)->name;
    return out;
}

// The tray's entry of that name chosen (its message handled): false when
// the tray has none.
inline bool chooseOnTray(Pictorion::RPicker& builder, const std::string& name) {
    Pictorion::RBBitmapScroller* tray = builder.Tray();
    for (int16_t n = 0; tray && n < tray->ButtonCount(); ++n)
        if (tray->GetEntry(n)->name == name) {
            Pictorion::RMessage message(Pictorion::RPicker::kMsgTrayEntry,
                                        const_cast<Pictorion::RPictureEntry*>(tray->GetEntry(n)), n);
            builder.ListenToMessage(message, 0);
            return true;
        }
    return false;
}

// Whether any of the lines holds the part.
inline bool anyHas(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// A new folder in the temporary one, named for the process and the test.
inline std::filesystem::path testFolder(const std::string& prefix) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (prefix + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace builderprobes
