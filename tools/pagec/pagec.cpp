// pagec: a page of one colour, written by the program's own page writer.
//
//   pagec <source.page> <out>
//
// The source holds "size W H" (the page's canvas in pixels) and "colour R G
// B" (0 to 255 each); "#" starts a comment. The page is what a
// child's empty picture of that colour is: its background, its thumbnail
// and its whole picture.

#include "documents/pages/PageHandles.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "archive/resArchive.h"
#include "framework/bitmaps/bmDraw.h"
#include "framework/config/profile.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/graphics/dcGlobals.h"
#include "framework/graphics/ports.h"
#include "framework/memory/memory.h"
#include "platform/fs/BundlePaths.h"
#include "tools/common/SourceLine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Turns a small text source into a page file: main starts the file, profile and archive layers
// over a scratch folder, paints an offscreen port in the source's colour and hands it to the page
// data to save. A mistake in the source travels as a tools::Failure from readSource to main, which
// prints it before anything on disk is touched. The later drawing and saving report through one
// status, and any value but 0 takes the output away again.
struct Source {
    int width = 0, height = 0;
    uint32_t rgb = 0;
    bool coloured = false;
};

Source readSource(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw tools::Failure{path + ": cannot open"};
    Source source;
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        const tools::SourceLine line = tools::splitLine(raw, path + ":" + std::to_string(number));
        if (line.size() == 0) continue;
        const std::string& what = line.word(0);
        if (what == "size") {
            // Both sides end up within 1 to 2000, so main's casts to int16_t lose nothing.
            source.width = line.number(1, 1, 2000);
            source.height = line.number(2, 1, 2000);
            line.expectEnd(3);
        } else if (what == "colour") {
            // Three shifts pack the colour as 0xRRGGBB: 70 180 80 gives 0x46B450. A repeated
            // colour line pushes the earlier one up, and what is left of it sits in the top byte,
            // which main does not read.
            for (size_t i = 1; i <= 3; ++i) source.rgb = source.rgb << 8 | uint32_t(line.number(i, 0, 255));
            source.coloured = true;
            line.expectEnd(4);
        } else {
            line.fail("unknown line: " + what);
        }
    }
    // The width alone tells whether a size was given, since a size line cannot leave it at 0. The
    // colour needs a flag of its own because black packs to 0 as well.
    if (!source.width || !source.coloured) throw tools::Failure{path + ": a size and a colour are needed"};
    return source;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pagec <source.page> <out>\n";
        return 2;
    }
    Source source;
    try {
        source = readSource(argv[1]);
    } catch (const tools::Failure& f) {
        std::cerr << f.text << "\n";
        return 1;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::error_code ignored;
    std::filesystem::create_directories(out.parent_path(), ignored);
    std::filesystem::remove(out, ignored);
    // The file, profile and archive layers start over a bundle of their
    // own beside the output, removed again at the end.
    const std::filesystem::path scratch = out.parent_path() / (out.filename().string() + ".work");
    const std::filesystem::path bundle = scratch / "Pagec.app";
    std::filesystem::create_directories(bundle / "Contents" / "MacOS", ignored);
    std::filesystem::create_directories(bundle / "Contents" / "Resources", ignored);
    plat::setMainBundleForTesting(bundle.string());
    if (wkxInitToolbox() != 0 || memInit() != 0 || fileStartup() != 0 || profileStartup() != 0 ||
        resStartup() != 0) {
        std::cerr << "pagec: the file layers do not start\n";
        std::filesystem::remove_all(scratch, ignored);
        return 1;
    }
    dcGetGlobals().defaultDepth = 32;
    bmInstallPortDrawing();
    { std::ofstream(out, std::ios::binary); }

    const dcRect canvas{0, 0, int16_t(source.width), int16_t(source.height)};
    // Stays at 1, a failure, until SaveInPlace answers, so a missing port, page data or background
    // is reported too.
    int32_t status = 1;
    {
        const fileSpec file(out.c_str(), fileEncodingPOSIX);
        Pictorion::RPage page(file, nullptr, 0, Pictorion::SlideSettings{}, true, 1);
        Pictorion::RPageData* data = page.GetPageData();
        const uint16_t port = NewOffscreenPortForRect(canvas, 32, nullptr, 0);
        if (data && port && data->MakeBackground(canvas, false, 0)) {
            const int32_t previous = dcSetPort(port);
            dcFillRect(canvas,
                       dcColorFromRGB(uint8_t(source.rgb >> 16), uint8_t(source.rgb >> 8), uint8_t(source.rgb)),
                       0);
            // The port that was current comes back before the save, which gets the painted port as
            // an argument. A previous value of 0 or less is passed on as 0.
            dcSetPort(uint16_t(previous > 0 ? previous : 0));
            data->MarkModified(1);
            status = data->SaveInPlace(port, 0, canvas);
        }
        if (port) Pictorion::DisposeLockedPort(port);
    }
    resShutdown();
    profileShutdown();
    std::filesystem::remove_all(scratch, ignored);
    if (status != 0) {
        std::cerr << "pagec: " << out.string() << ": the page writer answered " << status << "\n";
        // The output was created empty before the page was opened, so a failed save would
        // otherwise leave a file behind.
        std::filesystem::remove(out, ignored);
        return 1;
    }
    return 0;
}
