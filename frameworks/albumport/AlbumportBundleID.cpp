/*
 * Finds resources, names, interface files and icons through a plug-in's bundle, which CFBundle()
 * looks up from a code address when first needed and then keeps. Opened interface files are owned
 * by the name table, so the references handed out are borrowed and end with the object. The icon
 * methods all come down to registerIconWithURL(), and a step that fails on the way gives a null
 * icon.
 */
#include "frameworks/albumport/AlbumportBundleID.h"

#include "frameworks/albumport/iAppsHelper.h"

#include "frameworks/fundora/EXCollectionAdditions.h"
#include "frameworks/fundora/EXOSStatusError.h"
#include "platform/hitoolbox/InterfaceFile.h"

#include <cstdio>
#include <filesystem>

AlbumportBundleID::AlbumportBundleID(const void* anchor) : mAnchor(anchor) {}

AlbumportBundleID::AlbumportBundleID(std::shared_ptr<plat::Bundle> bundle)
    : mBundle(std::move(bundle)) {}

AlbumportBundleID::~AlbumportBundleID() {
    for (auto& [name, reference] : mNibs)
        releaseNibReferences__(reference);
}

void releaseNibReferences__(std::unique_ptr<plat::InterfaceFile>& reference) {
    reference.reset();
}

std::shared_ptr<plat::Bundle> AlbumportBundleID::CFBundle() {
    // A bundle given to the constructor keeps this lookup from running, so mAnchor may then stay
    // null.
    if (!mBundle) mBundle = plat::Bundle::containingAddress(mAnchor);
    return mBundle;
}

IBNibRef AlbumportBundleID::mainNibReference() {
    auto name = iApps::textOf(CFBundle()->infoValue("NSMainNibFile"));
    return name ? namedNibReference(*name) : nullptr;
}

IBNibRef AlbumportBundleID::namedNibReference(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto found = mNibs.find(name); found != mNibs.end()) return found->second.get();
    std::unique_ptr<plat::InterfaceFile> file;
    // Starting from "not found" lets a missing resource take the same error path as a file that
    // does not open.
    OSStatus status = plat::kInterfaceFileNotFound;
    if (auto path = CFBundle()->pathForResource(name, "plist"))
        status = plat::InterfaceFile::open(*path, file);
    if (status != noErr || !file) {
        char reason[256];
        std::snprintf(reason, sizeof reason, "error %d in [%s(%p) %s]", int(status),
                      "AlbumportBundleID", static_cast<void*>(this), "namedNibReference:");
        // The raise comes before the table is touched, so a failed name is not remembered and a
        // later call tries again.
        EXOSStatusError::raiseError(status, "OSStatusError", reason);
    }
    // The pointer is taken before the move; moving a unique_ptr leaves the object where it is, so
    // the reference stays good.
    IBNibRef reference = file.get();
    mNibs.emplace(std::string(name), std::move(file));
    return reference;
}

std::string AlbumportBundleID::importableApplicationName() {
    auto name = iApps::textOf(CFBundle()->infoValue(kiAppsImportInfoImportableApplicationNameKey));
    if (!name) return {};
    // The raw name is both the key and the fallback text.
    return CFBundle()->localizedString(*name, *name, "InfoPlist");
}

std::string AlbumportBundleID::humanReadableActionName() {
    const std::string format = iAppsHelper::localizedString("Import from %@");
    const std::string name = importableApplicationName();
    auto replaced = iApps::replacingOccurrences(format, "%@", name);
    // If the replacement yields nothing, the format is returned with its placeholder still in it.
    return replaced ? *replaced : format;
}

CFDictionaryRef AlbumportBundleID::registrationDefaults() {
    return EXDictionaryCreation::dictionaryNamed("DefaultOptions", *CFBundle());
}

plat::IconRef AlbumportBundleID::registerIconWithRelativePath(std::string_view name, OSType creator,
                                                              OSType type) {
    auto path = CFBundle()->pathForResource(name, "");
    if (!path) return nullptr;
    return registerIconWithURL(plat::FileURL::fromPath(path->string()), creator, type);
}

plat::IconRef AlbumportBundleID::registerIconWithURL(const CFURLRef& url, OSType creator,
                                                     OSType type) {
    std::error_code error;
    // The error_code form keeps a file system failure from throwing; it counts as a missing file.
    if (!url || !std::filesystem::exists(url->path(), error)) return nullptr;
    plat::IconRef icon;
    if (plat::registerIconRefFromFile(creator, type, url->path(), &icon) != plat::kNoErr)
        return nullptr;
    return icon;
}

plat::IconRef AlbumportBundleID::registerIconOfApplication(std::string_view bundleID,
                                                           OSType appCreator, OSType creator,
                                                           OSType type) {
    // appCreator serves only to find the other application. Its icon is registered under `creator`
    // and `type`.
    CFURLRef folder = iAppsHelper::__applicationBundleForBundleID(bundleID, appCreator);
    if (!folder) return nullptr;
    auto application = plat::Bundle::atPath(folder->path());
    if (!application) return nullptr;
    auto iconName = iApps::textOf(application->infoValue("CFBundleIconFile"));
    if (!iconName) return nullptr;
    auto path = application->pathForResource(*iconName, "");
    if (!path) return nullptr;
    return registerIconWithURL(plat::FileURL::fromPath(path->string()), creator, type);
}

void AlbumportBundleID::unregisterIcon(const plat::IconRef& icon, OSType creator, OSType type) {
    // The icon is only a null check: the registration is removed by its pair, which must be the
    // one it was registered under.
    if (icon) plat::unregisterIconRef(creator, type);
}
