#pragma once
// Reads a PDF back for tests with poppler's command-line tools: the page
// count from pdfinfo and each page rendered by pdftoppm as RGB pixels.

#include "platform/print/Spawner.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace plat::testing {

struct RenderedPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // three bytes a pixel, rows from the top
    // 0xRRGGBB at (x, y); 0xFF000000 outside the page.
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFF000000u;
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    // Every pixel as 0xRRGGBB, rows from the top.
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> all(size_t(width) * size_t(height));
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
        return all;
    }
};

// A binary PPM as pdftoppm writes it; nothing when it is none.
inline std::optional<RenderedPage> readPpm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    RenderedPage page;
    int maxValue = 0;
    in >> magic >> page.width >> page.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || page.width <= 0 || page.height <= 0)
        return std::nullopt;
    page.rgb.resize(size_t(page.width) * page.height * 3);
    in.read(reinterpret_cast<char*>(page.rgb.data()), std::streamsize(page.rgb.size()));
    if (!in) return std::nullopt;
    return page;
}

// The page count that pdfinfo reads, or -1.
inline int pdfPageCount(const std::filesystem::path& pdf) {
    const SpawnResult r = systemSpawner().run({"pdfinfo", pdf.string()});
    if (r.status != kStatusOK || r.exitCode != 0) return -1;
    std::istringstream in(r.output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
    return -1;
}

struct PageSize {
    double width = -1; // points
    double height = -1;
};

// The first page's size in points as pdfinfo reads it; -1 by -1 when it
// cannot.
inline PageSize pdfPageSize(const std::filesystem::path& pdf) {
    const SpawnResult r = systemSpawner().run({"pdfinfo", pdf.string()});
    if (r.status != kStatusOK || r.exitCode != 0) return {};
    std::istringstream in(r.output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Page size:", 0) != 0) continue;
        // "Page size:      612 x 792 pts (letter)"
        std::istringstream fields(line.substr(10));
        PageSize size;
        std::string by;
        if (fields >> size.width >> by >> size.height && by == "x") return size;
        return {};
    }
    return {};
}

// Every page of the PDF rendered at `dpi` (pdftoppm writes one binary PPM a
// page into `work`). Empty when pdftoppm fails.
inline std::vector<RenderedPage> renderPdf(const std::filesystem::path& pdf,
                                           const std::filesystem::path& work, int dpi) {
    std::vector<RenderedPage> pages;
    const std::string prefix = (work / "page").string();
    const SpawnResult r = systemSpawner().run({"pdftoppm", "-r", std::to_string(dpi), "-aa", "no",
                                               "-aaVector", "no", pdf.string(), prefix});
    if (r.status != kStatusOK || r.exitCode != 0) return pages;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(work))
        if (e.path().extension() == ".ppm") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::optional<RenderedPage> page = readPpm(f);
        if (!page) return {};
        pages.push_back(std::move(*page));
    }
    return pages;
}

// Page `number` (from 1) of the PDF rendered by pdftoppm at `dpi`, with
// its smoothing, through a PPM in `work` that is removed again; nothing
// when pdftoppm fails.
inline std::optional<RenderedPage> renderPdfPage(const std::filesystem::path& pdf, int number,
                                                 double dpi, const std::filesystem::path& work) {
    const std::string n = std::to_string(number);
    const std::string prefix = (work / ("page" + n)).string();
    const SpawnResult r = systemSpawner().run({"pdftoppm", "-r", std::to_string(dpi), "-f", n, "-l",
                                               n, "-singlefile", pdf.string(), prefix});
    if (r.status != kStatusOK || r.exitCode != 0) return std::nullopt;
    std::optional<RenderedPage> page = readPpm(prefix + ".ppm");
    std::error_code ec;
    std::filesystem::remove(prefix + ".ppm", ec);
    return page;
}

} // namespace plat::testing
