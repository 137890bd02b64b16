// End-to-end driver of the print dialog: runs the program with the steps
// (e2e_dialog_support.h) in a home folder of its own.
//
//   e2e_print_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"

#include <filesystem>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const fs::path home =
        fs::temp_directory_path() / ("daubery-print-e2e-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::create_directories(home / "Documents");
    const int status = e2e::runDialogDriver(argc, argv,
                                            {"HOME=" + home.string(),
                                             "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                             "TMPDIR=" + home.string()});
    fs::remove_all(home, ec);
    if (status == 0)
        std::printf("e2e: the print dialog chose by mouse and keyboard; exit status 0\n");
    return status;
}
