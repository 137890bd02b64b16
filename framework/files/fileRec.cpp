#include "framework/files/fileRec.h"

#include "platform/fs/FileSystem.h"

#include <cerrno>
#include <new>

namespace {

int32_t failWith(int error) {
    return fileSetError(fileMapErrnoValue(error));
}

} // namespace

baseRec::~baseRec() = default;

memObject* baseRec::memoryBlock() {
    return nullptr;
}

fileRec::~fileRec() {
    if (forkDescriptor_ >= 0) plat::closeFile(forkDescriptor_);
}

void fileRec::setSpec(const fileSpec* spec) {
    if (spec) path_ = *spec;
}

int32_t fileRec::length(uint64_t* out) {
    if (!isOpen()) return fileSetError(fileErrNoHandle);
    if (!out) return fileSetError(fileErrBadArgument);
    plat::FileStatus st;
    if (int error = plat::statDescriptor(descriptor_, st)) return failWith(error);
    if (!st.isFile) return fileSetError(fileErrNoHandle);
    *out = st.size;
    return fileSetError(fileErrNone);
}

int32_t fileRec::setLength(uint64_t length) {
    if (!isOpen()) return fileSetError(fileErrNoHandle);
    return failWith(plat::truncateFile(descriptor_, length));
}

int64_t fileRec::tell() {
    if (!isOpen()) {
        fileSetError(fileErrNoHandle);
        return -1;
    }
    int64_t position = plat::seekFile(descriptor_, 0, fileSeekCurrent);
    if (position < 0) {
        failWith(errno);
        return -1;
    }
    fileSetError(fileErrNone);
    return position;
}

int64_t fileRec::seek(int64_t offset, int origin) {
    fileSetError(fileErrNone);
    if (!isOpen()) {
        fileSetError(fileErrNoHandle);
        return -1;
    }
    if (origin != fileSeekStart && origin != fileSeekCurrent && origin != fileSeekEnd) {
        failWith(EINVAL);
        return -1;
    }
    if (origin == fileSeekStart) {
        // Already there: no moving seek.
        int64_t current = plat::seekFile(descriptor_, 0, fileSeekCurrent);
        if (current == offset) return offset;
    }
    int64_t position = plat::seekFile(descriptor_, offset, origin);
    if (position < 0) {
        failWith(errno);
        return -1;
    }
    return position;
}

int32_t fileRec::close() {
    if (!isOpen()) return fileSetError(fileErrNoHandle);
    if (forkDescriptor_ >= 0) {
        plat::closeFile(forkDescriptor_);
        forkDescriptor_ = -1;
        fork_ = -1;
    }
    return failWith(plat::closeFile(descriptor_));
}

int32_t fileRec::read(void* buffer, int32_t* count) {
    if (!isOpen()) return fileSetError(fileErrNoHandle);
    if (!buffer || !count || *count < 0) return fileSetError(fileErrBadArgument);
    int64_t got = plat::readFile(descriptor_, buffer, static_cast<size_t>(*count));
    if (got < 0) {
        int error = errno;
        *count = 0;
        return failWith(error);
    }
    *count = static_cast<int32_t>(got);
    return fileSetError(fileErrNone);
}

int32_t fileRec::write(const void* data, int32_t* count) {
    if (!isOpen()) return fileSetError(fileErrNoHandle);
    if (!data || !count || *count < 0) return fileSetError(fileErrBadArgument);
    int64_t put = plat::writeFile(descriptor_, data, static_cast<size_t>(*count));
    if (put < 0) {
        int error = errno;
        *count = 0;
        return failWith(error);
    }
    *count = static_cast<int32_t>(put);
    return fileSetError(fileErrNone);
}

memObject* fileRec::memoryBlock() {
    throw memRecException();
}

int16_t fileRec::openFork() {
    if (fork_ != -1) return fork_;
    if (!path_.isValid()) return -1;
    int fd = plat::openFile(path_.path(), plat::kOpenRead, 0);
    if (fd < 0) {
        failWith(errno);
        return -1;
    }
    // The reference is the descriptor itself, which must fit 16 bits.
    if (fd > INT16_MAX) {
        plat::closeFile(fd);
        failWith(EMFILE);
        return -1;
    }
    forkDescriptor_ = fd;
    fork_ = static_cast<int16_t>(fd);
    return fork_;
}

int32_t fileRec::setFork(int16_t reference) {
    if (reference == -1) {
        if (forkDescriptor_ >= 0) {
            int error = plat::closeFile(forkDescriptor_);
            forkDescriptor_ = -1;
            fork_ = -1;
            if (error) return failWith(error);
        }
        fork_ = -1;
        return 0;
    }
    fork_ = reference;
    return 0;
}

fileRec* fileSpec::open(uint16_t flags) const {
    if (!isValid()) return nullptr;
    plat::FileStatus st;
    bool isNew = false;
    int statError = plat::statPath(path(), st);
    if (statError == 0 && st.isFolder) {
        failWith(EISDIR);
        return nullptr;
    }
    if (statError == ENOENT) isNew = true;

    const bool reading = flags & (fileOpenRead | fileOpenReadAlt);
    const bool writing = flags & (fileOpenWrite | fileOpenWriteAlt);
    unsigned sys = reading && writing ? plat::kOpenReadWrite
                   : writing          ? plat::kOpenWrite
                                      : plat::kOpenRead;
    if (flags & fileOpenCreate) sys |= plat::kOpenCreate;
    if (flags & fileOpenNewOnly) sys |= plat::kOpenExclusive;
    if (flags & fileOpenAppend) sys |= plat::kOpenAppend;
    if (flags & fileOpenTruncate) sys |= plat::kOpenTruncate;

    fileRec* handle = new (std::nothrow) fileRec();
    if (!handle) {
        failWith(ENOMEM);
        return nullptr;
    }
    int fd = plat::openFile(path(), sys, 0666);
    if (fd < 0) {
        failWith(errno);
        delete handle;
        return nullptr;
    }
    if (int error = plat::statDescriptor(fd, st)) {
        plat::closeFile(fd);
        failWith(error);
        delete handle;
        return nullptr;
    }
    if (isNew) {
        if (int32_t failed = setTypeAndCreator(fileBlankCode, fileBlankCode)) {
            plat::closeFile(fd);
            plat::removePath(path());
            fileSetError(failed);
            delete handle;
            return nullptr;
        }
    }
    handle->setDescriptor(fd);
    handle->setSpec(this);
    fileSetError(fileErrNone);
    return handle;
}
