/*
 * Loads a panel bundle, runs it modally and hands back the result its delegate kept. The panel
 * itself belongs to the shared UPLoader and is looked up there at each use, so the calls here do
 * nothing or return null while none is loaded. load must come first, as it creates the delegate
 * and installs the handler that follows the application's activation.
 */
#include "framework/bridges/wkxUPLoader.h"

#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventLoop.h"
#include "frameworks/dialoom/UPLoader.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/toolbox/EventManager.h"
#include "platform/toolbox/Window.h"

// Data that is not an XML property list replaces an earlier result with null.
void wkxUniPanelDelegate::panelDidEndWithData(const plat::Data& data) {
    auto read = plat::readPropertyList(data);
    result_ = read.value && read.format == plat::PropertyListFormat::XML ? read.value : nullptr;
}

// The delegate must already be owned by a shared_ptr, as makeDelegate provides, or
// shared_from_this throws. self_ then keeps it alive until panelDisconnected.
void wkxUniPanelDelegate::panelConnected() {
    self_ = shared_from_this();
    auto& center = plat::NotificationCenter::defaultCenter();
    const void* panel = UPLoader::sharedInstance().loadedPanel().get();
    // A panel that dies without disconnecting would leave self_ set and the delegate never freed;
    // its death notice takes the same way out.
    death_ = plat::ObserverRegistration(
        center, center.addObserver(kUPPanelDidDieNotification, panel,
                                   [this](const plat::Notification& n) { panelDidDie(n); }));
}

void wkxUniPanelDelegate::panelDisconnected() {
    death_.reset();
    // The last line: this may release the delegate itself.
    std::shared_ptr<wkxUniPanelDelegate> keep = std::move(self_);
}

void wkxUniPanelDelegate::panelDidDie(const plat::Notification&) { panelDisconnected(); }

std::shared_ptr<UPUniPanel> wkxUPLoader::panel() const {
    return UPLoader::sharedInstance().loadedPanel();
}

void wkxUPLoader::load(const std::string& bundle) {
    wkxAutoreleaseScope scope;
    std::string path = bundle;
    if (path.rfind("file://", 0) == 0) path.erase(0, 7);
    auto loaded = UPLoader::sharedInstance().loadPanelFromBundleAtPath(path);
    if (!loaded) return;
    delegate_ = makeDelegate();
    // The panel gets a plain pointer; delegate_ is what owns the delegate.
    loaded->setDelegate(delegate_.get());
    if (handler_) plat::EventTarget::remove(handler_);
    handler_ = plat::events().applicationTarget().install(
        {{plat::kClassApplication, plat::kAppKindActivated},
         {plat::kClassApplication, plat::kAppKindDeactivated}},
        [this](plat::EventHandlerCall& next, plat::CarbonEvent& event) {
            if (auto shown = panel()) {
                if (event.kind() == plat::kAppKindActivated) shown->showWindow();
                else shown->hideWindow();
            }
            return next.callNext(event);
        });
}

void wkxUPLoader::setOptions(const plat::ValueRef& options) {
    wkxAutoreleaseScope scope;
    if (auto loaded = panel()) loaded->setPanelOptions(options);
}

plat::ValueRef wkxUPLoader::run() {
    wkxAutoreleaseScope scope;
    auto loaded = panel();
    if (!loaded) return nullptr;
    int level = plat::kNormalLevel;
    if (wkxApplication* app = wkxGetApplication()) {
        if (wkxEventWindow* main = app->mainWindow(); main && main->windowRef())
            level = main->windowRef()->level();
    }
    // Above a main window at level 3 the panel runs at level 4; without a main window the normal
    // level is the base.
    loaded->setWindowLayer(level + 1);
    UPLoader::sharedInstance().runPanel();
    return delegate_ ? delegate_->panelResult() : nullptr;
}

std::shared_ptr<wkxUniPanelDelegate> wkxUPLoader::makeDelegate() {
    return std::make_shared<wkxUniPanelDelegate>();
}

wkxUPLoader::~wkxUPLoader() {
    wkxAutoreleaseScope scope;
    if (handler_) plat::EventTarget::remove(handler_);
    if (auto loaded = panel()) {
        // Taken from the panel before terminate, so that the panel no longer points to a delegate
        // about to be released.
        loaded->setDelegate(nullptr);
        loaded->terminate();
    }
    delegate_.reset();
}
