/*
 * Protects archive resources through counted locks: the constructor finds a resource and enters
 * its handle in a shared table, and the destructor takes one entry out again. The table has no
 * mutex of its own.
 */
#include "archive/objects/ResLock.h"

#include <set>

namespace {

struct HandleOrder {
    bool operator()(const resObject& a, const resObject& b) const {
        return resCompareHandles(a, b) < 0;
    }
};

// One occurrence per live lock, ordered by archive, then index.
std::multiset<resObject, HandleOrder>& lockTable() {
    static std::multiset<resObject, HandleOrder> table;
    return table;
}

} // namespace

ResLock::ResLock(resArchive archive, uint32_t type, uint16_t id, resObject* outHandle) {
    if (outHandle) *outHandle = resObject{};
    handle_ = resFind(type, id, archive);
    if (!resIsValid(handle_)) {
        error_ = resGetError();
        return;
    }
    auto& table = lockTable();
    table.insert(handle_);
    // The entry goes in first, so a count of 1 marks the first lock.
    if (table.count(handle_) == 1 && resSetProtected(handle_, true) == resBadProtect) {
        error_ = resGetError();
        return;
    }
    if (outHandle) *outHandle = handle_;
}

ResLock::~ResLock() {
    if (!resIsValid(handle_)) return;
    auto& table = lockTable();
    auto it = table.find(handle_);
    if (it == table.end()) return;
    // Erasing by iterator removes one entry; erasing by value would drop every lock on the
    // resource.
    table.erase(it);
    if (table.count(handle_) == 0) resSetProtected(handle_, false);
}

size_t ResLockCount(resObject handle) {
    return lockTable().count(handle);
}
