// End-to-end driver of the dialog test (steps: e2e_dialog_support.h).
//
//   e2e_dialog_driver <program> <window title> STEP...

#include "framework/tests/dialogs/e2e_dialog_support.h"

int main(int argc, char** argv) {
    const int status = e2e::runDialogDriver(argc, argv, {});
    if (status == 0) std::printf("e2e: the dialog was filled in and read back; exit status 0\n");
    return status;
}
