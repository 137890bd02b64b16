/*
 * Orders folders for display, remembers whether a library file can be read, and loads library
 * files and folder icons. The folder orders and the readability test serve as bases for the
 * folders and files that readers define.
 */
#include "frameworks/albumport/iAppsImportPanelDataProvider.h"

#include "frameworks/albumport/iAppsHelper.h"

#include "platform/core/Log.h"

int iAppsFolderBase::compareIncrease(iAppsFolder* other) {
    if (!other) iApps::raiseAssertion("other", "iAppsImportPanelDataProvider", 20);
    const long mine = sortWeight(), theirs = other->sortWeight();
    if (mine == theirs) {
        const CACFString a{displayName()}, b{other->displayName()};
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    return mine > theirs ? -1 : 1;
}

// Swaps the operands, so equal folders still compare as 0 and a stable sort keeps their order.
int iAppsFolderBase::compareDecrease(iAppsFolder* other) {
    auto* base = dynamic_cast<iAppsFolderBase*>(other);
    if (!base) iApps::raiseAssertion("other", "iAppsImportPanelDataProvider", 20);
    return base->compareIncrease(this);
}

iAppsLibraryFile::iAppsLibraryFile(CFDictionaryRef entry)
    : mInfo(entry ? entry : plat::Value::dictionary()) {}

// The first answer is kept for the object's life; a file that appears or vanishes later does not
// change it.
bool iAppsLibraryFile::hasAccessibleULR() {
    if (!mURLTested) {
        CFURLRef url = URL();
        mURLAccessible = url && iApps::isReadableFile(url->path());
        mURLTested = true;
    }
    return mURLAccessible;
}

namespace iApps {

// Skipped files leave no gap, so an index here need not match the one in the URLs.
std::vector<plat::ValueRef> readLibraries(const CFURLArray& urls) {
    std::vector<plat::ValueRef> libraries;
    for (const CFURLRef& url : urls) {
        if (!url) continue;
        plat::ValueRef library = readLibraryFile(url->path());
        if (!library) {
            plat::logf(plat::LogLevel::Warning, "Failed to resolve %s -- skipping",
                       url->string().c_str());
            continue;
        }
        libraries.push_back(std::move(library));
    }
    return libraries;
}

plat::IconRef folderIcon(OSType type) {
    plat::IconRef icon;
    return plat::getIconRef(kiAppsIconCreator, type, &icon) == plat::kNoErr ? icon : nullptr;
}

} // namespace iApps
