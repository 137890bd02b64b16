/*
 * Offers the panel classes as plain functions on an opaque panel reference, and loads the plug-ins
 * that supply such classes. Calls into a panel run inside statusCall or valueCall, which turn a
 * plat::Exception into a status or a fixed fallback value. Panels are made by class name from the
 * shared registry, so a plug-in has to be loaded before iAppsImportPanelNew can find its class. A
 * reference obtained there is given back through iAppsImportPanelDispose.
 */
#include "frameworks/albumport/iAppsImport.h"

#include "frameworks/albumport/iAppsHelper.h"
#include "frameworks/albumport/iAppsImportPanelBase.h"

#include "frameworks/fundora/EXOSStatusError.h"
#include "platform/core/Log.h"
#include "platform/core/bundle/Bundle.h"
#include "platform/core/foundation/Exception.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

const char* const kiTunesFileInfoSongNameKey = "Name";
const char* const kiTunesFileInfoArtistKey = "Artist";
const char* const kiTunesFileInfoAlbumKey = "Album";
const char* const kiTunesFileInfoTimeKey = "Total Time";
const char* const kiTunesFileInfoNumberKey = "kiTunesFileInfoNumberKey";

namespace {

iAppsImportPanelBase* panelOf(iAppsImportPanelRef panel) {
    // The reference is the panel's address under another type, and the cast checks nothing.
    // Callers test for null first and must pass a reference that is still live.
    return reinterpret_cast<iAppsImportPanelBase*>(panel);
}

// A failure that carries no status is still a failure.
OSStatus statusOf(const plat::Exception& failure) {
    const int32_t status = EXOSStatusError::statusError(failure);
    return status != 0 ? status : -1;
}

// Only plat::Exception is caught. An exception of another type, such as one from the standard
// library, passes through to the caller, so bodies should use calls that report errors by value
// where they can.
template <class Body> OSStatus statusCall(Body body) {
    try {
        body();
        return noErr;
    } catch (const plat::Exception& failure) {
        return statusOf(failure);
    }
}

// The fallback is chosen by each function (null, false, 0.0 or -2). Where it equals an ordinary
// answer, as with false or null, the caller cannot tell a failure from "none".
template <class Result, class Body> Result valueCall(Result failed, Body body) {
    try {
        return body();
    } catch (const plat::Exception&) {
        return failed;
    }
}

// The bundles whose registration ran.
std::set<std::string>& registeredBundles() {
    static std::set<std::string> paths;
    return paths;
}

// Plug-ins come only from the program's own PlugIns folder.
bool isProgramPlugInsFolder(const std::string& path) {
    std::error_code error;
    // Both paths are made canonical before they are compared, so links and ".." parts cannot make
    // one folder look like two. An error on either side counts as a different folder.
    const fs::path own =
        fs::weakly_canonical(plat::Bundle::main()->resourcesPath() / "PlugIns", error);
    if (error) return false;
    const fs::path given = fs::weakly_canonical(path, error);
    return !error && given == own;
}

} // namespace

OSStatus iAppsImportLoadImportPanelsFromURL(const CFURLRef& folder) {
    return statusCall([&] {
        if (!folder) return;
        // A refused folder is logged, but the function still returns noErr, as it does for a null
        // folder.
        if (!isProgramPlugInsFolder(folder->path())) {
            plat::logf(plat::LogLevel::Warning, "import panels are not loaded from %s",
                       folder->path().c_str());
            return;
        }
        std::error_code error;
        std::vector<fs::path> items;
        // The error_code forms end the loop when the folder is missing or cannot be read. The
        // throwing forms would raise a filesystem_error, which statusCall does not catch. Items
        // found before an error are kept.
        for (fs::directory_iterator it(folder->path(), error), end; !error && it != end;
             it.increment(error))
            if (it->path().extension() == ".importPanel") items.push_back(it->path());
        // A directory is listed in no particular order; sorting makes the bundles register in the
        // same order on each run.
        std::sort(items.begin(), items.end());
        for (const fs::path& item : items) {
            auto bundle = plat::Bundle::atPath(item);
            // Keyed by the bundle's path, so loading the same folder twice does not register its
            // panels twice.
            if (!bundle || registeredBundles().count(bundle->path().string())) continue;
            plat::Status status = plat::kStatusOK;
            auto registerPanels = reinterpret_cast<AlbumportRegisterPanelsFunction>(
                bundle->functionNamed(kAlbumportRegisterPanelsName, &status));
            // A bundle without the function is skipped and not recorded, so a later load tries it
            // again, and the bundles after it are still handled.
            if (!registerPanels) {
                plat::logf(plat::LogLevel::Info, "import panel %s not loaded (%d)", item.c_str(),
                           int(status));
                continue;
            }
            // Recorded before the call, so a registration that throws is not run a second time.
            // Such an exception also ends the loop; the bundles after it wait for the next load.
            registeredBundles().insert(bundle->path().string());
            registerPanels(&iAppsPanelRegistry::shared(), kAlbumportPanelABI);
        }
    });
}

iAppsImportPanelRef iAppsImportPanelNew(const CFStringRef& className) {
    // The return type is spelled out because the branches return both nullptr and a pointer, from
    // which a lambda cannot deduce one type.
    return valueCall<iAppsImportPanelRef>(nullptr, [&]() -> iAppsImportPanelRef {
        if (!className) return nullptr;
        const iAppsPanelClass* found = iAppsPanelRegistry::shared().find(className->utf8());
        if (!found) return nullptr;
        return reinterpret_cast<iAppsImportPanelRef>(found->iAppsImportPanel());
    });
}

OSStatus iAppsImportPanelDispose(iAppsImportPanelRef panel) {
    if (!panel) return noErr;
    return statusCall([&] { panelOf(panel)->Release(); });
}

CFStringRef iAppsImportPanelClassName(iAppsImportPanelRef panel) {
    if (!panel) return nullptr;
    return valueCall<CFStringRef>(nullptr,
                                  [&] { return plat::makeString(panelOf(panel)->className()); });
}

Boolean iAppsImportSourceApplicationPresents(const CFStringRef& className) {
    return valueCall<Boolean>(false, [&] {
        const iAppsPanelClass* found =
            className ? iAppsPanelRegistry::shared().find(className->utf8()) : nullptr;
        // The class's presence test is optional: it is checked before it is called, and a class
        // without one answers false, as does an unknown class name.
        return found && found->sourceApplicationPresents && found->sourceApplicationPresents();
    });
}

// Defines a setter and a getter for one flag, so that the null test and the exception handling
// stay the same for all three flags. A null panel makes the setter return noErr and the getter
// false. The last two arguments are the names of the panel's own methods.
#define IAPPS_FLAG_FUNCTIONS(Setter, Getter, setOp, getOp)                                         \
    OSStatus Setter(iAppsImportPanelRef panel, Boolean flag) {                                     \
        if (!panel) return noErr;                                                                  \
        return statusCall([&] { panelOf(panel)->setOp(flag); });                                   \
    }                                                                                              \
    Boolean Getter(iAppsImportPanelRef panel) {                                                    \
        if (!panel) return false;                                                                  \
        return valueCall<Boolean>(false, [&] { return panelOf(panel)->getOp(); });                 \
    }

IAPPS_FLAG_FUNCTIONS(iAppsImportPanelSetAllowsMultipleSelection,
                     iAppsImportPanelAllowsMultipleSelection, setAllowsMultipleSelection,
                     allowsMultipleSelection)
IAPPS_FLAG_FUNCTIONS(iAppsImportPanelSetCanChooseDirectories, iAppsImportPanelCanChooseDirectories,
                     setCanChooseDirectories, canChooseDirectories)
IAPPS_FLAG_FUNCTIONS(iAppsImportPanelSetCanChooseFiles, iAppsImportPanelCanChooseFiles,
                     setCanChooseFiles, canChooseFiles)
#undef IAPPS_FLAG_FUNCTIONS

OSStatus iAppsImportPanelSetOptions(iAppsImportPanelRef panel, const CFDictionaryRef& options) {
    if (!panel) return noErr;
    return statusCall([&] { panelOf(panel)->setOptions(options); });
}

CFDictionaryRef iAppsImportPanelOptions(iAppsImportPanelRef panel) {
    if (!panel) return nullptr;
    return valueCall<CFDictionaryRef>(nullptr, [&] { return panelOf(panel)->options(); });
}

// A null panel gives 0 and a plat::Exception gives -2; other values come from the panel's own run.
int iAppsImportPanelRunModalForTypes(iAppsImportPanelRef panel, const CFArrayRef& types) {
    if (!panel) return 0;
    return valueCall<int>(-2, [&] {
        std::vector<std::string> list;
        if (const plat::Array* items = iApps::arrayOf(types))
            for (const auto& item : *items)
                if (auto text = iApps::textOf(item)) list.push_back(*text);
        // Null types pass a null list, while an array without any text passes an empty one, so the
        // panel can tell "no types given" from "no usable types". The list is a local, so the
        // pointer holds only for the length of this run.
        return panelOf(panel)->runModalForTypes(types ? &list : nullptr);
    });
}

int iAppsImportPanelRunModal(iAppsImportPanelRef panel) {
    return iAppsImportPanelRunModalForTypes(panel, nullptr);
}

CFURLArrayRef iAppsImportPanelCopyURLs(iAppsImportPanelRef panel) {
    if (!panel) return nullptr;
    return valueCall<CFURLArrayRef>(nullptr, [&]() -> CFURLArrayRef {
        CFURLArrayRef urls = panelOf(panel)->URLs();
        // The caller gets an array of its own with the same URL references, separate from the
        // array the panel holds; a null result stays null.
        return urls ? std::make_shared<const CFURLArray>(*urls) : nullptr;
    });
}

CFArrayRef iAppsImportPanelCopyFilenames(iAppsImportPanelRef panel) {
    if (!panel) return nullptr;
    return valueCall<CFArrayRef>(nullptr, [&] { return panelOf(panel)->filenames(); });
}

// Searches anew on each call, which may scan the user's folder, and answers false both when
// nothing is found and when the search throws a plat::Exception.
Boolean iAppsImportPanelIsThereIPhotoRecentDatabases() {
    return valueCall<Boolean>(false, [] { return number_of_iPhotoRecentDatabases() > 0; });
}

Boolean iAppsImportPanelIsThereITunesRecentDatabases() {
    return valueCall<Boolean>(false, [] { return number_of_iTunesRecentDatabases() > 0; });
}

Boolean iAppsImportPanelIsThereITunesRecentDatabasesAccessWrite() {
    return valueCall<Boolean>(false, [] { return is_iTunesRecentDatabasesAccessWrite() != 0; });
}

float iAppsImportPanelGetIPhotoApplicationVersion() {
    // A failure gives 0.0, the same value as an application that is not found.
    return valueCall<float>(0.0f, [] { return iPhotoApplicationVersion(); });
}

float iAppsImportPanelGetITunesApplicationVersion() {
    return valueCall<float>(0.0f, [] { return iTunesApplicationVersion(); });
}

CFArrayRef iAppsImportCopyAvailableImportPanelClassNames() {
    return nullptr;
}
CFDictionaryRef iAppsImportInfoForImportPanelClass(const CFStringRef&) {
    return nullptr;
}
OSStatus iAppsImportPanelBeginSheetForDirectory(iAppsImportPanelRef, const CFStringRef&,
                                                const CFStringRef&, const CFArrayRef&, void*, void*,
                                                void*, void*) {
    return noErr;
}
int iAppsImportPanelRunModalForPath(iAppsImportPanelRef, const CFStringRef&, const CFStringRef&,
                                    const CFArrayRef&) {
    return -2;
}
