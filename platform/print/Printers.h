#pragma once
// The printers of CUPS and handing a job to one. Both go through CUPS'
// command-line programs, started by the spawner: the list from `lpstat -e`
// (the default from `lpstat -d`), a job through `lp`.

#include "platform/print/PrintTypes.h"
#include "platform/print/Spawner.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The printers CUPS offers; empty when there are none or CUPS' programs
// are missing. Names that CUPS would not accept are left out.
std::vector<PrinterInfo> listPrinters(Spawner& spawner);

// A CUPS destination name: 1..127 printable characters without spaces,
// "/", "#" or quotes.
bool isValidPrinterName(std::string_view name);

// Sends the PDF file at an absolute path to the printer with a title, as
// one job, on the paper named when it is one of the standard papers ("A4",
// "Letter", "Legal", which are CUPS' media names too). kStatusParam for a bad name or a
// relative path, kPrintGeneralError when lp fails, kStatusFileNotFound when
// lp is missing.
Status submitToPrinter(Spawner& spawner, const std::string& printer, std::string_view title,
                       const std::string& pdfPath, std::string_view paper = {});

} // namespace plat
