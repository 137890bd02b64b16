/*
 * Keeps at most one panel, made by the principal class of a loaded bundle, and runs it modally.
 * Loading drops the panel before it, even if the new load then fails. Callers share ownership with
 * the loader, so releasing here destroys a panel only when nobody else holds it.
 */
#include "frameworks/dialoom/UPLoader.h"

#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/core/runloop/RunLoop.h"

UPLoader& UPLoader::sharedInstance() {
    static UPLoader loader;
    return loader;
}

UPLoader::~UPLoader() { releasePanel(); }

void UPLoader::releasePanel() {
    panel_.reset();
    panelLoaded_ = false;
}

std::shared_ptr<UPUniPanel> UPLoader::loadPanelFromBundleAtPath(const std::string& path) {
    releasePanel();
    if (path.empty()) return nullptr;
    auto bundle = plat::Bundle::atPath(path);
    if (!bundle) return nullptr;
    plat::Status status = plat::kStatusOK;
    plat::Bundle::Factory factory = bundle->principalClassFactory(&status);
    if (!factory) {
        plat::logf(plat::LogLevel::Warning, "panel %s: no principal class (%d)", path.c_str(),
                   status);
        return nullptr;
    }
    // The factory hands back an untyped pointer, so the bundle's principal class must supply a
    // `UPUniPanel` pointer. The loader takes ownership of it just below.
    auto* panel = static_cast<UPUniPanel*>(factory());
    if (!panel) return nullptr;
    panel_.reset(panel);
    return panel_;
}

std::shared_ptr<UPUniPanel> UPLoader::loadedPanel() {
    plat::RunLoop& loop = plat::RunLoop::main();
    // The turn comes before `panel_` is read, since messages handled in it may change the panel.
    loop.runUntil(kUPConnectionReplyMode, loop.now(), [] { return true; });
    return panel_;
}

void UPLoader::runPanel() {
    // Held for the run: the panel may be replaced while its loop runs.
    if (std::shared_ptr<UPUniPanel> panel = panel_) panel->runModal();
}

void UPLoader::panelDidDie() {
    // The local share keeps the pointer valid for observers, even if one of them makes the loader
    // drop the panel during the post.
    std::shared_ptr<UPUniPanel> panel = panel_;
    plat::NotificationCenter::defaultCenter().post(kUPPanelDidDieNotification,
                                                   static_cast<const void*>(panel.get()));
    releasePanel();
}

void UPLoader::panelLoaded() { panelLoaded_ = true; }
