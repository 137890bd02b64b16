/*
 * Creates, removes and measures files through the standard library, turning its error codes into
 * thrown CAException statuses. The path and URL calls share the same helpers, which refuse
 * directories before touching anything. Path strings are first checked for being empty.
 */
#include "frameworks/extrabase/CAFileManager.h"

#include "framework/files/FileException.h"
#include "framework/files/filePath.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::error_code& error) {
    throw CAException(error ? plat::statusFromErrno(error.value()) : plat::kStatusIO);
}

fs::path pathOf(const plat::String& path) {
    if (path.empty()) throw CAException(plat::kStatusParam);
    return fs::path(path.utf8());
}

void createEmpty(const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) throw CAException(plat::kStatusParam);
    // A stream reports only that opening failed, so errno is cleared first; otherwise a value left
    // by an earlier call could be taken for the cause.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) return;
    throw CAException(errno ? plat::statusFromErrno(errno) : plat::kStatusIO);
}

void removeFile(const fs::path& path) {
    std::error_code error;
    // Without this test, fs::remove would delete an empty directory.
    if (fs::is_directory(path, error)) throw CAException(plat::kStatusParam);
    // A false answer without an error code means that nothing was there to remove, which counts as
    // a failure here.
    if (!fs::remove(path, error)) {
        if (error) fail(error);
        throw CAException(plat::kStatusFileNotFound);
    }
}

} // namespace

CAFileManager& CAFileManager::GetDefaultManager() {
    static CAFileManager manager;
    return manager;
}

void CAFileManager::CreateFileAtPath(const plat::String& path) {
    createEmpty(pathOf(path));
}

void CAFileManager::PathToFSSpec(const plat::String& path, plat::ClassicFileSpec& outSpec,
                                 bool createMissing) {
    const fs::path file = pathOf(path);
    std::error_code error;
    // If the existence test itself fails it answers false, so creation is tried and throws its own
    // status.
    if (createMissing && !fs::exists(file, error)) createEmpty(file);
    const fileSpec spec(file.c_str(), fileEncodingPOSIX);
    if (!spec.isValid()) throw CAException(plat::kStatusParam);
    if (const int32_t status = spec.getFSSpec(&outSpec); status != 0) throw CAException(status);
}

void CAFileManager::RemoveFileAtPath(const plat::String& path) {
    removeFile(pathOf(path));
}

void CAFileManager::CreateFileAtURL(const plat::FileURL& url) {
    createEmpty(url.path());
}

void CAFileManager::FileExistsAtURL(const plat::FileURL& url, bool& outExists) {
    std::error_code error;
    outExists = fs::exists(url.path(), error);
    // A missing file is a valid answer, false; other errors throw.
    if (error && error != std::errc::no_such_file_or_directory) fail(error);
}

void CAFileManager::RemoveFileAtURL(const plat::FileURL& url) {
    removeFile(url.path());
}

uint64_t CAFileManager::GetFileSize(const plat::FileURL& url) {
    std::error_code error;
    const uintmax_t size = fs::file_size(url.path(), error);
    if (error) fail(error);
    return uint64_t(size);
}
