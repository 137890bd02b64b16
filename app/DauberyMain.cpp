// The program's run: the application's resource file becomes the toolbox's
// resource source, the application object is made (its name is the resource
// file's string 128), and the framework's main runner takes over.

#include "app/DauberyMain.h"

#include "shell/RApplication.h"
#include "shell/RPreferenceSteps.h"
#include "shell/RStartupNotices.h"
#include "shell/RStartupSeams.h"
#include "shell/login/RLoginSeams.h"
#include "shell/volumes/RContentSteps.h"

#include "archive/objects/ArchiveResources.h"
#include "flash/gl/openGLRenderingContext.h"
#include "framework/events/ExitFunctions.h"
#include "framework/events/wkxStartup.h"
#include "framework/files/filePath.h"
#include "framework/memory/memory.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/display/Display.h"
#include "platform/toolbox/Resources.h"
#include "platform/toolbox/TerminationSignals.h"

#include <clocale>
#include <memory>

namespace {

constexpr const char* kResourceFile = "Daubery.qvk";

std::unique_ptr<ArchiveResources> gResources;
RProgramLayers gLayers{nullptr, nullptr};

void removeDisplay() {
    plat::installDisplay(nullptr);
}

void destroyApplication() {
    if (gLayers.remove) gLayers.remove();
    Pictorion::DestroyApplication();
    // The exit functions, then the singletons made during the run, while
    // the static objects they use still live; at process exit they do
    // nothing more.
    Pictorion::RunExitFunctions();
    plat::setResourceSource(nullptr);
    gResources.reset();
}

} // namespace

int RunDaubery(int argc, char** argv, RProgramLayers layers) {
    gLayers = layers;
    // The X input method gives UTF-8 text only under the user's locale.
    std::setlocale(LC_CTYPE, "");
    Pictorion::InstallPreferenceSteps();
    Pictorion::InstallContentSteps();
    // The drawing tools' OpenGL contexts; without EGL they draw nothing.
    swf::InstallOpenGLRenderingContext();
    Pictorion::StartupSeams().registerGlobalDefaults();
    // SIGTERM and SIGINT quit as the close box does, without questions.
    plat::catchTerminationSignals();
    plat::installDisplay(plat::makeDefaultDisplay());
    // Registered first, so run last: the display outlives everything drawn on it.
    wkxAtExit(removeDisplay);

    memInit();
    const std::string path = (plat::Bundle::main()->resourcesPath() / kResourceFile).string();
    int32_t error = 0;
    gResources = ArchiveResources::ReadFile(fileSpec(path.c_str(), fileEncodingPOSIX), &error);
    if (!gResources) {
        Pictorion::ShowStartupFailedNotice("reading the program's resources", error);
        return Pictorion::ExitStatusFor(error);
    }
    plat::setResourceSource(gResources.get());
    Pictorion::InstallLoginSeams(*Pictorion::MakeApplication());
    if (gLayers.install) gLayers.install();
    wkxAtExit(destroyApplication);

    int status = wkxMain(argc, argv);
    const Pictorion::RStartupOutcome& outcome = Pictorion::StartupOutcome();
    if (status != 0 && outcome.userEnded) {
        status = 0;
    } else if (status != 0 && !outcome.reported && wkxExitStatus() == 0) {
        // (A quit that sets a failure status is no failed start-up.)
        if (outcome.step.empty())
            Pictorion::ShowStartupFailedNotice(wkxStartupFailedStep(), status);
        else
            Pictorion::ShowStartupFailedNotice(outcome.step, outcome.code);
    }
    // The application's shutdown and the layers' run now, while every static
    // object they use still lives.
    wkxRunExitRegistrations();
    return status;
}
