/*
 * Supplies the paper sizes and turns a page format into rectangles. sheet() applies the
 * orientation first, and pageRect() and paperRect() then scale its result from points to dots, so
 * neither handles landscape itself.
 */
#include "platform/print/PrintTypes.h"

#include <fstream>
#include <string>
#include <utility>

namespace plat {

// 210 by 297 mm in points: 210 / 25.4 * 72 = 595.28.
Paper paperA4() {
    return {"A4", 595.28, 841.89};
}

Paper paperLetter() {
    return {"Letter", 612, 792};
}

Paper paperLegal() {
    return {"Legal", 612, 1008};
}

std::vector<Paper> standardPapers() {
    return {paperA4(), paperLetter(), paperLegal()};
}

// The match is exact and case-sensitive, so "a4" finds nothing.
std::optional<Paper> standardPaper(std::string_view name) {
    for (Paper& p : standardPapers())
        if (p.name == name) return std::move(p);
    return std::nullopt;
}

Paper defaultPaper() {
    std::ifstream in("/etc/papersize");
    std::string line;
    // The first line that is neither empty nor a comment decides, by its prefix. A missing file
    // skips the loop and gives A4.
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("letter", 0) == 0) return paperLetter();
        break;
    }
    return paperA4();
}

Paper PageFormat::sheet() const {
    if (orientation == Orientation::Portrait) return paper;
    Paper turned = paper;
    turned.width = paper.height;
    turned.height = paper.width;
    // Each margin follows its edge: the old top edge is now on the left and the old right edge on
    // top.
    turned.marginLeft = paper.marginTop;
    turned.marginTop = paper.marginRight;
    turned.marginRight = paper.marginBottom;
    turned.marginBottom = paper.marginLeft;
    return turned;
}

RectD PageFormat::pageRect() const {
    const Paper p = sheet();
    const double sx = resolution.horizontal / 72.0, sy = resolution.vertical / 72.0;
    return {0, 0, (p.width - p.marginLeft - p.marginRight) * sx,
            (p.height - p.marginTop - p.marginBottom) * sy};
}

RectD PageFormat::paperRect() const {
    const Paper p = sheet();
    const double sx = resolution.horizontal / 72.0, sy = resolution.vertical / 72.0;
    // Letter at 300 dpi with 18 point margins runs from -75 to 594 * 300 / 72 = 2475 across.
    return {-p.marginLeft * sx, -p.marginTop * sy, (p.width - p.marginLeft) * sx,
            (p.height - p.marginTop) * sy};
}

Status PageFormat::validate() const {
    auto inRange = [](double dpi) { return dpi >= 1 && dpi <= 2400; };
    if (!inRange(resolution.horizontal) || !inRange(resolution.vertical)) return kStatusParam;
    if (paper.marginLeft < 0 || paper.marginTop < 0 || paper.marginRight < 0 ||
        paper.marginBottom < 0)
        return kStatusParam;
    const RectD page = pageRect();
    // Rectangles in dots must stay within 16-bit coordinates.
    if (!(page.width() >= 1 && page.height() >= 1)) return kStatusParam;
    // With no negative margins the sheet encloses the printable area, so checking it covers both.
    // Legal at 2400 dpi fails: (1008 - 18) * 2400 / 72 = 33000.
    const RectD sheet = paperRect();
    if (sheet.right > 32767 || sheet.bottom > 32767 || sheet.left < -32767 || sheet.top < -32767)
        return kStatusParam;
    return kStatusOK;
}

Status PrintSettings::validate() const {
    if (copies < 1 || copies > 999) return kStatusParam;
    if (firstPage < 1 || lastPage < firstPage || lastPage > kPrintAllPages) return kStatusParam;
    return kStatusOK;
}

} // namespace plat
