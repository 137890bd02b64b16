#include "documents/library/LibraryWriting.h"

#include "documents/library/RLibrary.h"

#include "framework/graphics/ports.h"

#include <chrono>

namespace Pictorion {

namespace {

constexpr auto kHeartbeat = std::chrono::microseconds(1500);
constexpr auto kSettlePoll = std::chrono::milliseconds(2);

void heartbeat(RLibExclusiveWrite* record) {
    const fileSpec path(record->path.c_str(), fileEncodingPOSIX);
    while (!record->stop.load()) {
        fileTouch(path);
        record->file->StoreCurrentStamp();
        std::this_thread::sleep_for(kHeartbeat);
    }
}

} // namespace

void BeginExclusiveWrite(RLibExclusiveWrite& record, RQVKFile* file, RLibraryData* data) {
    record.file = nullptr;
    record.data = nullptr;
    record.waited = 0;
    // Nested in a write of the same data: the outer one does it all.
    if (!file || !data || data->writer) return;
    const fileSpec& path = file->Path();
    if (!path.isValid()) return;
    // Other copies' writers are kept out for the whole write; the date
    // alone cannot tell them apart within one second.
    if (record.lock.acquire(path) == 0 && record.lock.waited()) record.waited = 1;
    fileIdentity now;
    fileGetIdentity(path, &now);
    if (!(now == data->known)) record.waited = 1;
    if (fileTouch(path) != 0) {
        record.lock.release();
        return;
    }
    file->StoreCurrentStamp();
    while (file->HasChangedOnDisk(true)) {
        std::this_thread::sleep_for(kSettlePoll);
        record.waited = 1;
    }
    record.path = path.path();
    record.file = file;
    record.data = data;
    data->writer = &record;
    record.stop.store(false);
    record.heartbeat = std::thread(heartbeat, &record);
}

void EndExclusiveWrite(RLibExclusiveWrite& record) {
    if (record.data) {
        record.stop.store(true);
        if (record.heartbeat.joinable()) record.heartbeat.join();
        record.data->writer = nullptr;
        // The file as this copy leaves it; another writer changes that.
        fileGetIdentity(record.file->Path(), &record.data->known);
        record.data = nullptr;
    }
    record.lock.release();
}

RLibPort::RLibPort(const dcRect& r) {
    const int16_t width = int16_t(r.right - r.left);
    const int16_t height = int16_t(r.bottom - r.top);
    if (width <= 0 || height <= 0) return;
    port_ = dcNewMemoryPort(width, height, 32, nullptr, 0);
    if (!port_) return;
    dcLockPort(port_);
    previous_ = dcGetPort();
    dcSetPort(port_);
    owned_ = 1;
}

RLibPort::~RLibPort() {
    Release();
}

void RLibPort::Release() {
    if (!owned_) return;
    owned_ = 0;
    dcSetPort(previous_);
    dcUnlockPort(port_);
    dcDisposePort(port_);
    port_ = 0;
}

} // namespace Pictorion
