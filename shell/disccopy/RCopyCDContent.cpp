/*
 * Runs the whole disc copy as one sequence: ask, check, copy under a partial name, mark as
 * complete, put in place, report. Whatever depends on the application goes through the host, while
 * the renaming and deleting happen here. Every step answers a status, and the first failure ends
 * the sequence, removes the partial copy and picks the alert. An older copy keeps its name until
 * the new one is finished and marked.
 */
#include "shell/disccopy/RCopyCDContent.h"

#include "documents/content/ContentServices.h"
#include "documents/files/CopyObjectRecursive.h"
#include "documents/files/DeleteObjectRecursive.h"
#include "documents/folders/Paths.h"
#include "framework/files/files.h"
#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "framework/text/RParamText.h"
#include "platform/core/Log.h"
#include "platform/core/Status.h"
#include "platform/fs/FileSystem.h"

#include <cerrno>
#include <optional>
#include <string>

namespace Pictorion {

namespace {

constexpr int32_t kStatusNoVolume = -35;

// The name is joined into paths that are renamed and deleted, so a slash, "." or ".." would make
// those steps act on something other than a direct child of the destination.
bool isOneComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

int16_t report(const char* key, bool withDiscName) {
    std::optional<RParamText> disc;
    // Held in the optional so that the parameter text lasts until the function returns, past both
    // the string lookup and the alert.
    if (withDiscName) disc.emplace("appDiskName", kDauberyDiscName);
    tString text;
    GetLocalizedString(text, kCopyCDStrings, key);
    return VDriverRunAlert(text, kCopyCDReportKind, 0, nullptr, 0, 0);
}

// The destination must be readable and writable for us.
int32_t checkAccess(const fileSpec& folder) {
    // The mask adds 1, the search permission a folder needs for reaching its entries, to read (4)
    // and write (2).
    const int error = plat::accessPath(folder.path(), 4 | 2 | 1);
    if (error == 0) return 0;
    return error == EACCES || error == EPERM || error == EROFS ? kCopyStatusAccess
                                                               : CopyStatusFromErrno(error);
}

// Clears the copied folder's invisible flag and puts the marker in it.
int32_t finishCopy(const fileSpec& folder) {
    plat::FinderInfo info;
    // Finder information that can't be read or written does not fail the copy; only the marker
    // below decides the status.
    if (plat::readFinderInfo(folder.path(), info) == 0 && (info.flags & plat::kFinderInvisible)) {
        info.flags &= uint16_t(~plat::kFinderInvisible);
        plat::writeFinderInfo(folder.path(), info);
    }
    // The marker is made while the folder still has its partial name, so a copy that this code
    // puts in place already carries it.
    const fileSpec marker(folder, kCopyDoneMarker, fileEncodingPOSIX);
    if (int32_t error = marker.create(fileAttrFile, kCopyDoneCode, kCopyDoneCode))
        return error == fileErrDiskFull ? plat::kStatusDiskFull : plat::kStatusIO;
    return 0;
}

// The complete copy takes the libraries' name; an older copy is swapped out
// and deleted.
int32_t putInPlace(const fileSpec& destination, const std::string& partial,
                   const std::string& name) {
    const std::string from = std::string(destination.path()) + "/" + partial;
    const std::string to = std::string(destination.path()) + "/" + name;
    plat::FileStatus st;
    // Any failure to look up the target counts as no older copy, and one rename is then enough.
    if (plat::linkStatPath(to, st) != 0) {
        const int error = plat::renamePath(from, to);
        return error ? CopyStatusFromErrno(error) : 0;
    }
    // After a successful exchange the older copy sits under the partial name, which is why the
    // deletion further down names `partial`.
    if (plat::exchangePaths(from, to) != 0) {
        // Without an exchange: the old copy aside, the new one in.
        const std::string aside = to + ".old";
        // A leftover ".old" folder would stand in the way of the rename that follows.
        DeleteObjectInFolder(destination, (name + ".old").c_str());
        if (int error = plat::renamePath(to, aside)) return CopyStatusFromErrno(error);
        if (int error = plat::renamePath(from, to)) {
            // The new copy could not take the name, so the older one is moved back to it; the
            // caller then removes the partial copy.
            plat::renamePath(aside, to);
            return CopyStatusFromErrno(error);
        }
        DeleteObjectInFolder(destination, (name + ".old").c_str());
        return 0;
    }
    // The new libraries are already in place here, so a failed deletion is only logged and the
    // copy still counts as done.
    if (int32_t status = DeleteObjectInFolder(destination, partial.c_str()))
        plat::logf(plat::LogLevel::Warning, "the old copy of the libraries stays: %d", status);
    return 0;
}

int32_t copy(RCopyCDHost& host) {
    const fileSpec destination = host.DestinationFolder();
    const fileSpec source = host.DiscContentFolder();
    if (!host.DiscContentPresent() || !source.isValid()) return plat::kStatusFileNotFound;
    if (!destination.isValid()) return kStatusNoVolume;
    if (int32_t status = checkAccess(destination)) return status;
    // The name comes from the disc: one path component, or the disc is not
    // what it claims to be.
    const std::string name = plat::baseName(source.path());
    if (!isOneComponent(name)) return plat::kStatusFileNotFound;
    uint64_t free = 0;
    if (int32_t status = host.FreeBytes(destination, &free)) return status;
    // Exactly 1800 MB free is still refused; one byte more passes.
    if (free <= kCopyCDFreeBytesNeeded) return plat::kStatusDiskFull;

    const std::string partial = CopyCDPartialName(name);
    // What a copy that never finished left behind.
    DeleteObjectInFolder(destination, partial.c_str());
    int32_t status = host.RunCopy(source, destination, partial.c_str());
    const fileSpec copied(destination, partial.c_str(), fileEncodingPOSIX);
    if (status == 0) status = finishCopy(copied);
    if (status == 0) status = putInPlace(destination, partial, name);
    if (status != 0) DeleteObjectInFolder(destination, partial.c_str());
    return status;
}

} // namespace

std::string CopyCDPartialName(const std::string& name) {
    // For "Libraries" this gives ".Libraries.partial"; the leading dot is what hides it.
    return "." + name + ".partial";
}

int32_t CopyCDContent(RCopyCDHost& host) {
    {
        RParamText disc("appDiskName", kDauberyDiscName);
        tString ask;
        GetLocalizedString(ask, kCopyCDStrings, "AskToCopy");
        // Only the declining answer stops the command, before anything on disk is touched; any
        // other answer starts the copy.
        if (VDriverRunAlert(ask, kCopyCDAskKind, 0, nullptr, 0, 0) == kCopyCDDeclined)
            return kCopyCDDeclined;
    }
    const int32_t status = copy(host);
    // Runs after success and failure alike, and before the report alert.
    host.Reactivate();
    switch (status) {
    case 0:
        report("Success", false);
        // Only a finished copy makes the folder layout look again; after a failure it keeps the
        // locations it had.
        host.LibrariesCopied();
        break;
    case kCopyStatusAccess:
    case kStatusNoVolume:
        report("ReadOnlyFolder", false);
        break;
    case plat::kStatusFileNotFound:
        report("DamagedCD", true);
        break;
    case plat::kStatusDiskFull:
        report("NotEnoughSpace", false);
        break;
    default:
        report("GeneralError", true);
        break;
    }
    return status;
}

} // namespace Pictorion
