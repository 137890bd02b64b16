#include "platform/print/Printers.h"

#include <sstream>

namespace plat {
namespace {

constexpr std::string_view kDefaultPrefix = "system default destination: ";
constexpr size_t kMaxTitle = 255;

// The title as lp's job name: control characters become spaces, cut where a
// character starts.
std::string jobTitle(std::string_view title) {
    std::string t;
    for (char c : title)
        t.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
    if (t.size() > kMaxTitle) {
        size_t n = kMaxTitle;
        while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
            --n;
        t.resize(n);
    }
    return t.empty() ? std::string("Daubery") : t;
}

} // namespace

bool isValidPrinterName(std::string_view name) {
    if (name.empty() || name.size() > 127) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '/' || c == '#' || c == '\'' || c == '"' || c == '\\')
            return false;
    }
    return true;
}

std::vector<PrinterInfo> listPrinters(Spawner& spawner) {
    std::vector<PrinterInfo> printers;
    const SpawnResult names = spawner.run({"lpstat", "-e"});
    if (names.status != kStatusOK || names.exitCode != 0) return printers;
    std::istringstream lines(names.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!isValidPrinterName(line)) continue;
        bool seen = false;
        for (const PrinterInfo& p : printers)
            seen = seen || p.name == line;
        if (!seen) printers.push_back({line, false});
    }
    const SpawnResult def = spawner.run({"lpstat", "-d"});
    if (def.status == kStatusOK && def.exitCode == 0) {
        std::istringstream in(def.output);
        while (std::getline(in, line)) {
            if (line.rfind(kDefaultPrefix, 0) != 0) continue;
            const std::string name = line.substr(kDefaultPrefix.size());
            for (PrinterInfo& p : printers)
                p.isDefault = p.name == name;
            break; // one default
        }
    }
    return printers;
}

Status submitToPrinter(Spawner& spawner, const std::string& printer, std::string_view title,
                       const std::string& pdfPath, std::string_view paper) {
    // The path is absolute, so lp cannot read it as an option.
    if (!isValidPrinterName(printer) || pdfPath.empty() || pdfPath[0] != '/') return kStatusParam;
    std::vector<std::string> argv{"lp", "-d", printer, "-t", jobTitle(title)};
    // The sheet the pages were laid out for, so the printer neither crops
    // nor shifts them onto its own default paper: one of the papers every
    // CUPS printer knows by that name.
    if (standardPaper(paper)) {
        argv.push_back("-o");
        argv.push_back("media=" + std::string(paper));
    }
    argv.push_back(pdfPath);
    const SpawnResult r = spawner.run(argv);
    if (r.status != kStatusOK) return r.status;
    return r.exitCode == 0 ? kStatusOK : kPrintGeneralError;
}

} // namespace plat
