#include "shell/controls/ToolboxObjectManager.h"
#include "shell/controls/PushButton.h"

#include "frameworks/widgetry/CustomWindow.h"
#include "frameworks/widgetry/PictureControl.h"
#include "frameworks/widgetry/ProgressBar.h"
#include "frameworks/widgetry/ScrollTextBox.h"
#include "frameworks/widgetry/StaticText.h"
#include "platform/hitoolbox/StandardControls.h"

namespace Pictorion {

ToolboxObjectManager::ToolboxObjectManager() {
    // The registrars live as long as the process: nothing unregisters the
    // classes while the program runs.
    registrars_[0] = new DefaultToolboxObjectRegistrar<Widgetry::CustomWindow>();
    registrars_[1] = new DefaultToolboxObjectRegistrar<Widgetry::CustomControl>();
    registrars_[2] = new DefaultToolboxObjectRegistrar<PushButton>();
    registrars_[3] = new DefaultToolboxObjectRegistrar<Widgetry::StaticText>();
    registrars_[4] = new DefaultToolboxObjectRegistrar<Widgetry::ProgressBar>();
    registrars_[5] = new DefaultToolboxObjectRegistrar<Widgetry::HiperLink>();
    registrars_[6] = new DefaultToolboxObjectRegistrar<Widgetry::ScrollTextBox>();
    registrars_[7] = new DefaultToolboxObjectRegistrar<Widgetry::PictureControl>();
    plat::registerStandardControlClasses();
}

ToolboxObjectManager& TheToolboxObjectManager() {
    static ToolboxObjectManager* manager = new ToolboxObjectManager();
    return *manager;
}

namespace {
// Before main: the classes are there before any start-up hook runs.
[[maybe_unused]] const ToolboxObjectManager& gStaticManager = TheToolboxObjectManager();
} // namespace

} // namespace Pictorion
