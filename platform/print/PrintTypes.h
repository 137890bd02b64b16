#pragma once
// The records of a print session: paper, resolution, page format, print
// settings and the printers CUPS knows. Paper sizes and margins are in
// points (1/72 inch); the page format's rectangles are in dots of its
// resolution, the printable area's top-left corner at (0, 0).

#include "platform/core/Status.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Status codes of printing.
inline constexpr Status kPrintCancelled = -128;           // the user cancelled
inline constexpr Status kPrintGeneralError = -30870;      // the job could not be handed on
inline constexpr Status kPrintOutOfScope = -30871;        // a call in the wrong phase
inline constexpr Status kPrintNoDefaultPrinter = -30872;  // nowhere to send the job
inline constexpr Status kPrintDialogUnavailable = -30873; // no print dialog installed

// "All pages" as the last page of the settings.
inline constexpr int kPrintAllPages = 9999;

struct Paper {
    std::string name;
    double width = 0; // points
    double height = 0;
    double marginLeft = 18, marginTop = 18, marginRight = 18, marginBottom = 18;
};

// A4, or US Letter where the system's paper size (/etc/papersize) says so.
Paper defaultPaper();
Paper paperA4();
Paper paperLetter();
Paper paperLegal();

// The papers a family prints on, in the order a chooser lists them: A4, US
// Letter, US Legal (named "A4", "Letter", "Legal").
std::vector<Paper> standardPapers();
// The standard paper of that name; none for any other name.
std::optional<Paper> standardPaper(std::string_view name);

struct Resolution {
    double horizontal = 72; // dots per inch
    double vertical = 72;
    bool operator==(const Resolution&) const = default;
};

struct RectD {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

enum class Orientation { Portrait, Landscape };

struct PageFormat {
    Paper paper;
    Resolution resolution;
    Orientation orientation = Orientation::Portrait;
    // The sheet as it lies: in landscape the paper turned a quarter
    // anticlockwise (its right edge on top), its sides and margins swapped.
    Paper sheet() const;
    // The printable area, (0, 0) at its top-left corner.
    RectD pageRect() const;
    // The whole sheet around it (its top-left corner is negative).
    RectD paperRect() const;
    // kStatusParam for a sheet without printable area or a resolution out
    // of 1..2400 dots per inch.
    Status validate() const;
};

enum class PrintDestination { Printer, File };

struct PrintSettings {
    std::string jobName;
    int firstPage = 1;
    int lastPage = kPrintAllPages;
    int copies = 1;
    // With several copies: each whole set in turn, else each page's copies
    // together.
    bool collate = false;
    PrintDestination destination = PrintDestination::Printer;
    std::string printerName; // empty: the default printer
    std::string outputPath;  // the PDF file of the File destination
    // kStatusParam for copies out of 1..999 or a page range that is not
    // 1 <= first <= last <= kPrintAllPages.
    Status validate() const;
};

struct PrinterInfo {
    std::string name;
    bool isDefault = false;
};

} // namespace plat
