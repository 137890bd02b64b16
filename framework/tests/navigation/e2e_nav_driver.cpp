// End-to-end driver of the open and save dialogs: prepares a folder of its
// own (a file, a hidden file and a folder of pictures), runs the program on
// it with the steps (e2e_dialog_support.h), and checks that no hidden entry
// was ever listed.
//
//   e2e_nav_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const fs::path folder =
        fs::temp_directory_path() / ("daubery-nav-e2e-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder / "pictures");
    fs::create_directories(folder / "home");
    for (const char* name : {"apple.txt", ".secret", "pictures/cat.png", "pictures/dog.png"})
        std::ofstream(folder / name) << "x";

    std::string output;
    const int status = e2e::runDialogDriver(
        argc, argv,
        {"DAUBERY_NAV_E2E_FOLDER=" + folder.string(), "HOME=" + (folder / "home").string(),
         "XDG_CONFIG_HOME=" + (folder / "home" / ".config").string()},
        &output);
    fs::remove_all(folder, ec);
    if (status != 0) return status;
    if (output.find("secret") != std::string::npos)
        return e2e::fail("a hidden entry was listed", output);
    std::printf("e2e: a file was opened and a name saved by mouse and keyboard; exit status 0\n");
    return 0;
}
