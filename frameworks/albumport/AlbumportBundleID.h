#pragma once
// How an import panel plug-in reaches its own bundle: its resources, its
// window descriptions ("nibs", interface files opened once each), the name
// of the application it imports from, its default options and its icons.
// Each plug-in derives its own class; the bundle described is the one
// holding the code at the class's anchor.

#include "frameworks/albumport/XApp.h"
#include "frameworks/albumport/iAppsTypes.h"

#include "frameworks/fundora/EXBundleID.h"
#include "platform/hitoolbox/IconRegistry.h"

#include <map>
#include <memory>

inline constexpr const char* kiAppsImportInfoImportableApplicationNameKey =
    "TSYImportableApplicationName";

class AlbumportBundleID : public EXBundleID {
  public:
    // The bundle holding the code at `anchor`.
    explicit AlbumportBundleID(const void* anchor);
    // A bundle given outright.
    explicit AlbumportBundleID(std::shared_ptr<plat::Bundle> bundle);
    virtual ~AlbumportBundleID();
    AlbumportBundleID(const AlbumportBundleID&) = delete;
    AlbumportBundleID& operator=(const AlbumportBundleID&) = delete;

    std::shared_ptr<plat::Bundle> CFBundle();
    // The interface file named by "NSMainNibFile".
    IBNibRef mainNibReference();
    // "<name>.plist" of the bundle's resources, opened on first use; null
    // for no name. A file that does not open raises "OSStatusError".
    IBNibRef namedNibReference(std::string_view name);
    // "TSYImportableApplicationName", through the bundle's table "InfoPlist".
    std::string importableApplicationName();
    // "Import from %@" of the framework's table, with that name.
    std::string humanReadableActionName();
    // The bundle's dictionary resource "DefaultOptions", or null.
    CFDictionaryRef registrationDefaults();

    // The icons: each registered under creator and type; null on failure.
    plat::IconRef registerIconWithRelativePath(std::string_view name, OSType creator, OSType type);
    plat::IconRef registerIconWithURL(const CFURLRef& url, OSType creator, OSType type);
    plat::IconRef registerIconOfApplication(std::string_view bundleID, OSType appCreator,
                                            OSType creator, OSType type);
    void unregisterIcon(const plat::IconRef& icon, OSType creator, OSType type);

  private:
    const void* mAnchor = nullptr;
    std::shared_ptr<plat::Bundle> mBundle;
    std::map<std::string, std::unique_ptr<plat::InterfaceFile>, std::less<>> mNibs;
};

// Disposes of the reference a nib table entry holds.
void releaseNibReferences__(std::unique_ptr<plat::InterfaceFile>& reference);
