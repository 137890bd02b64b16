/*
 * Touches a file, reads its identity and holds an exclusive lock on it during a write. The status
 * returned is also stored as the thread's last error. acquire opens the path, waits for the lock
 * and then checks that the path still names the locked file, starting over if it does not.
 */
#include "framework/files/fileLock.h"

#include "framework/files/fileErrors.h"

#include "platform/fs/FileSystem.h"

#include <cerrno>

int32_t fileTouch(const fileSpec& spec) {
    if (!spec.isValid()) return fileSetError(fileErrInvalidSpec);
    const int error = plat::touchPath(spec.path());
    return fileSetError(error ? fileMapErrnoValue(error) : fileErrNone);
}

int32_t fileGetIdentity(const fileSpec& spec, fileIdentity* out) {
    // Cleared first, so a failure leaves a zero identity. With a null `out` the call only tests
    // that the file can be reached.
    if (out) *out = fileIdentity{};
    if (!spec.isValid()) return fileSetError(fileErrInvalidSpec);
    plat::FileStatus status;
    if (const int error = plat::statPath(spec.path(), status))
        return fileSetError(fileMapErrnoValue(error));
    if (out)
        *out = fileIdentity{status.device, status.inode, status.size, status.modified,
                            status.modifiedNanoseconds};
    return fileSetError(fileErrNone);
}

int32_t fileExclusiveLock::acquire(const fileSpec& spec) {
    // An earlier lock is dropped first, so the object owns at most one descriptor.
    release();
    waited_ = false;
    if (!spec.isValid()) return fileSetError(fileErrInvalidSpec);
    // A writer that packs the file puts a new one in its place; the lock
    // of the old one keeps nobody out any more, so take the new one's.
    for (int tries = 0; tries < 100; ++tries) {
        const int fd = plat::openFile(spec.path(), plat::kOpenRead, 0);
        if (fd < 0) return fileSetError(fileMapErrnoValue(errno));
        bool waited = false;
        if (const int error = plat::lockFileExclusive(fd, &waited)) {
            plat::closeFile(fd);
            return fileSetError(fileMapErrnoValue(error));
        }
        // Stays true once any try has waited, even if the last lock came at once.
        waited_ = waited_ || waited;
        plat::FileStatus held, named;
        // Inode numbers are unique only within one device, so both are compared.
        if (plat::statDescriptor(fd, held) == 0 && plat::statPath(spec.path(), named) == 0 &&
            held.device == named.device && held.inode == named.inode) {
            fd_ = fd;
            return fileSetError(fileErrNone);
        }
        plat::closeFile(fd);
    }
    return fileSetError(fileErrBusy);
}

void fileExclusiveLock::release() {
    if (fd_ < 0) return;
    plat::unlockFile(fd_);
    plat::closeFile(fd_);
    // Marks nothing as held, so a later release, such as the destructor's, does nothing.
    fd_ = -1;
}
