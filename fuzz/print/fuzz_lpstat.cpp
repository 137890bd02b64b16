// The input is lpstat -e's output, a NUL byte, and lpstat -d's output.
#include "platform/print/Printers.h"
#include "platform/print/tests/FakeSpawner.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Without a NUL, split is npos: substr(0, npos) hands the entire input to -e, and -d answers
    // with empty output. The first NUL is the one that splits, so later ones stay in the -d text.
    const size_t split = input.find('\0');
    plat::testing::FakeSpawner cups;
    cups.answer("lpstat", "-e", {plat::kStatusOK, 0, input.substr(0, split)});
    cups.answer("lpstat", "-d",
                {plat::kStatusOK, 0, split == std::string::npos ? "" : input.substr(split + 1)});
    int defaults = 0;
    for (const plat::PrinterInfo& p : plat::listPrinters(cups)) {
        if (!plat::isValidPrinterName(p.name)) std::abort();
        defaults += p.isDefault;
    }
    if (defaults > 1) std::abort();
    return 0;
}
