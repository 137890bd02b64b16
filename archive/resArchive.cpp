// The archive library: state, the chain of open archives, lookups, data
// handles and marks. Writing and compaction are in resArchive_Write.cpp,
// opening files and creating archives in resArchive_Files.cpp.

#include "archive/resMap.h"

#include "framework/memory/memory.h"

#include <algorithm>
#include <cstring>

using Guard = std::lock_guard<resLayerLock>;

namespace {

// The count shares its word with the flags, so callers change it with ++ and -- on the whole word.
// They check for 255 and 0 first, or the carry would run into the flags.
uint16_t lockCount(uint16_t attr) { return attr & resAttrLockMask; }

// Frees an attached data handle; a changed mark on it goes with it.
int32_t dropData(resMap& map, size_t i) {
    if (map.data[i]) {
        int32_t code = memFreeHandle(map.data[i]);
        // Nothing has been changed yet, so after a failed free the entry still owns its handle and
        // the call can be repeated.
        if (code) return code;
    }
    map.data[i] = nullptr;
    if (map.attrs[i] & resAttrChanged) --map.changedCount;
    // The lock count in the same word is left alone; resReleaseData lowers it after this call.
    map.attrs[i] &= ~(resAttrLoaded | resAttrAttached | resAttrChanged);
    return 0;
}

// The current archive, when it is the one leaving, falls back to the next in the chain, which was
// opened earlier, or to null at the end.
void unlink(resArchiveGlobals& g, resMap* map) {
    if (map->prev) map->prev->next = map->next;
    if (map->next) map->next->prev = map->prev;
    if (g.first == map) g.first = map->next;
    if (g.current == map) g.current = map->next;
    if (g.system == map) g.system = nullptr;
    std::erase(g.open, map);
    map->signature = 0;
}

} // namespace


// Keeps the store's own code for resGetFileError and hands it back, so that a caller can pass it
// straight on to resSetError.
int32_t resFileFailure(int32_t code) {
    resGlobals().fileError = code;
    return code;
}

bool resIsOpenMap(const resMap* map) {
    if (!map) return false;
    const std::vector<const resMap*>& open = resGlobals().open;
    // The address must be found in the list before the signature is read: a pointer to a closed
    // archive leads to freed memory, and && stops ahead of it.
    return std::find(open.begin(), open.end(), map) != open.end() &&
           map->signature == resMapSignature;
}

// Handle indexes count from 1, so 0 means no entry and index 1 is entries[0]. The result points
// into the entries vector and is good only until resAdd makes that vector grow.
resEntry* resLiveEntry(const resObject& h) {
    if (!resIsOpenMap(h.archive)) return nullptr;
    if (h.index == 0 || h.index > h.archive->dir.entries.size()) return nullptr;
    resEntry& e = h.archive->dir.entries[h.index - 1];
    return e.removed() ? nullptr : &e;
}

// Takes over the store and closes it on each failure, so the caller has nothing to clean up. The
// map joins the chain only after its header, tables and layout have passed, and lookups therefore
// don't meet a half-read archive.
resArchive resOpenStore(std::unique_ptr<resStore> store, bool readOnly) {
    Guard guard(resLock());
    resArchiveGlobals& g = resGlobals();
    auto map = std::make_unique<resMap>();
    map->file = std::move(store);
    map->readOnly = readOnly;

    int64_t length = map->file->length();
    uint8_t header[resHeaderSize];
    resHeader h;
    // The order matters: the length is checked first so that the header read stays inside the
    // store, and the header is parsed only once it has been read.
    if (length < int64_t(resHeaderSize) || length > int64_t(UINT32_MAX) ||
        map->file->read(0, header, resHeaderSize) != 0 ||
        resParseHeader(header, uint64_t(length), h) != 0) {
        map->file->close();
        resSetError(resErrNotArchive);
        return nullptr;
    }
    std::vector<uint8_t> tables(size_t(h.typeTableSize) + h.fileTableSize);
    // The type table and the file table lie next to each other, so one read fetches both and the
    // spans below divide them.
    int32_t code = map->file->read(h.directoryOffset, tables.data(), uint32_t(tables.size()));
    if (code == 0) {
        std::span<const uint8_t> all(tables);
        code = resDirectory::parse(all.first(h.typeTableSize), all.subspan(h.typeTableSize),
                                   h.fileSize, map->dir);
    } else {
        // A failed read of the tables is reported as not being an archive; the store's code is not
        // passed on.
        code = resErrNotArchive;
    }
    if (code == 0) code = resCheckLayout(map->dir, h);
    if (code) {
        map->file->close();
        resSetError(code);
        return nullptr;
    }
    // `attrs` and `data` run parallel to the entries, with the same index, and must be resized
    // together with them.
    map->attrs.assign(map->dir.entries.size(), 0);
    map->data.assign(map->dir.entries.size(), nullptr);
    map->endOfData = h.fileSize;
    map->dirOffset = h.directoryOffset;
    map->dirSpace = uint32_t(h.typeTableSize) + h.fileTableSize;
    map->attributes = h.attributes;
    resNoteCommitted(*map);

    // From here the chain owns the map, and resCloseArchive deletes it. The newest archive goes to
    // the front and becomes current, so lookups without an archive start with it.
    resMap* m = map.release();
    m->next = g.first;
    if (g.first) g.first->prev = m;
    g.first = m;
    g.current = m;
    g.open.push_back(m);
    resSetError(0);
    return m;
}

// The store still belongs to the archive and goes away with it. Null means the archive is not
// open, which makes this a usable test for that.
resStore* resArchiveStore(resArchive archive) {
    Guard guard(resLock());
    return resIsOpenMap(archive) ? archive->file.get() : nullptr;
}

std::vector<uint32_t> resArchiveTypes(resArchive archive) {
    Guard guard(resLock());
    return resIsOpenMap(archive) ? archive->dir.typeList() : std::vector<uint32_t>();
}

// Ends one use of the archive and, on the last, writes the changes, frees the data handles,
// compacts on request and closes the store. Without `force` the first failure before the store is
// closed returns with the archive still open, though handles already freed stay freed. With
// `force` it goes on to the end and returns the first error it met.
int32_t resCloseArchive(resArchive archive, bool compact, bool force) {
    Guard guard(resLock());
    resArchiveGlobals& g = resGlobals();
    if (!archive) return resSetError(resErrNullArgument);
    if (!resIsOpenMap(archive)) return resSetError(resErrHandleInvalid);
    resMap& map = *archive;
    // A callback of resForEachId can't close the archive it is walking through.
    if (map.enumCount > 0) return resSetError(resErrBusy);
    // With a count of 2 or more only the count drops, nothing is written, and the caller still
    // gets 0; the other users keep the archive.
    if (map.openCount >= 2) {
        --map.openCount;
        return resSetError(0);
    }
    // Has to come before the handles are freed, since freeing one also discards its changed mark.
    int32_t result = resUpdate(map);
    if (result && !force) return resSetError(result);

    for (size_t i = 0; i < map.dir.entries.size(); ++i) {
        if (map.dir.entries[i].removed() || !(map.attrs[i] & resAttrAttached)) continue;
        int32_t code = 0;
        if (lockCount(map.attrs[i]) != 0) code = resErrLocked;
        if (code && !force) return resSetError(code);
        if (map.data[i] && memGetLockCount(map.data[i]) > 0) {
            if (!force) return resSetError(memErrLocked);
            code = memErrLocked;
            // A handle locked in memory is unlocked by force, so that it can be freed; anyone
            // still holding a pointer into it loses the data.
            memSetLockCount(map.data[i], 0);
        }
        int32_t freed = dropData(map, i);
        if (!code) code = freed;
        if (code && !result) result = code;
    }
    // Attributes of 0 mean there is nothing to gain. resRemove sets them when it leaves the bytes
    // of a non-empty resource behind in the file.
    if (compact && map.attributes != 0) {
        int32_t code = resCompact(map);
        if (code && !force) return resSetError(code);
        if (code && !result) result = code;
    }
    // Past this point there is no way back: even if the close fails, the map is unlinked and
    // deleted, and only the code tells of it.
    int32_t closed = map.file->close();
    if (closed) {
        resFileFailure(closed);
        if (!result) result = closed;
    }
    unlink(g, archive);
    delete archive;
    return resSetError(result);
}

int32_t resUpdateArchive(resArchive archive) {
    Guard guard(resLock());
    if (!archive) return resSetError(resErrNullArgument);
    if (!resIsOpenMap(archive)) return resSetError(resErrHandleInvalid);
    return resSetError(resUpdate(*archive));
}

// Null selects the most recently opened archive. The previous one is returned so that the caller
// can put it back; since null can also mean that there was none, resGetError has to tell that from
// a failure.
resArchive resUseArchive(resArchive archive) {
    Guard guard(resLock());
    resArchiveGlobals& g = resGlobals();
    resMap* previous = g.current;
    if (!archive) {
        g.current = g.first;
    } else if (!resIsOpenMap(archive)) {
        resSetError(resErrNotOpen);
        return nullptr;
    } else {
        g.current = archive;
    }
    resSetError(0);
    return previous;
}

// With an archive given, only that one is searched. Without one, the search runs from the current
// archive to those opened before it, and the first match hides later ones. With C, B, A in the
// chain and B current, B and A are searched but C is not.
resObject resFind(uint32_t type, uint16_t id, resArchive archive) {
    Guard guard(resLock());
    resArchiveGlobals& g = resGlobals();
    resMap* map = archive ? archive : g.current;
    if (archive && !resIsOpenMap(archive)) map = nullptr;
    for (; map; map = archive ? nullptr : map->next) {
        uint16_t index = map->dir.find(type, id);
        if (index) {
            resSetError(0);
            return resObject{index, map};
        }
    }
    resSetError(resErrNotFound);
    return resObject{};
}

// Adds an empty resource to the current archive and returns its handle; the data comes later
// through resWriteData. A new resource has size 0, so resLoad refuses it until then.
resObject resAdd(uint32_t type, uint16_t id, const char* name) {
    Guard guard(resLock());
    resArchiveGlobals& g = resGlobals();
    resMap* map = g.current;
    if (!map) return resSetError(resErrNotFound), resObject{};
    if (map->enumCount > 0) return resSetError(resErrBusy), resObject{};
    if (map->readOnly) return resSetError(resErrReadOnly), resObject{};
    resDirectory& dir = map->dir;

    // Removed slots form a list through `nextFree`, with 0 as its end, and the slot freed last is
    // used first. The table grows only when the list is empty.
    uint16_t slot = dir.freeHead;
    if (slot) {
        dir.freeHead = dir.entries[slot - 1].nextFree;
        dir.entries[slot - 1].flags &= ~resFlagRemoved;
    } else {
        if (dir.entries.size() >= resMaxEntries) return resSetError(resErrFull), resObject{};
        // All four vectors must grow together, as one index serves them all.
        dir.entries.emplace_back();
        map->attrs.push_back(0);
        map->data.push_back(nullptr);
        map->fresh.push_back(true);
        slot = uint16_t(dir.entries.size());
    }
    resEntry& e = dir.entries[slot - 1];
    if (int32_t code = dir.insert(type, id, name, slot)) {
        // The directory refused the name, type or id, so the slot goes to the free list. This
        // holds for a slot just appended too, which is why the table counts as changed although
        // nothing was added.
        e.flags |= resFlagRemoved;
        e.nextFree = dir.freeHead;
        dir.freeHead = slot;
        map->dirty = true;
        resSetError(code);
        return resObject{};
    }
    // Clears what the slot still holds from its former use, including its size and its link in the
    // free list.
    e = resEntry{};
    e.offset = resPlaceNew(*map);
    map->attrs[slot - 1] = 0;
    map->fresh[slot - 1] = true;
    map->dirty = true;
    resSetError(0);
    return resObject{slot, map};
}

// The checks come first, so a refused removal changes nothing. The slot then goes to the front of
// the free list for the next resAdd, while the bytes stay in the file until it is compacted.
int32_t resRemove(resObject h) {
    Guard guard(resLock());
    resEntry* e = resLiveEntry(h);
    if (!e) return resSetError(resErrHandleInvalid);
    resMap& map = *h.archive;
    size_t i = h.index - 1u;
    if (map.enumCount > 0) return resSetError(resErrBusy);
    if (map.readOnly) return resSetError(resErrReadOnly);
    if (e->flags & resFlagProtected) return resSetError(resErrProtected);
    if (e->flags & resFlagFixed) return resSetError(resErrFixed);
    if (lockCount(map.attrs[i])) return resSetError(resErrLocked);
    // The one step that can fail once the checks have passed, so it runs before the entry is
    // marked as removed.
    if (int32_t code = dropData(map, i)) return resSetError(code);
    map.attrs[i] = 0;
    map.dirty = true;
    e->flags |= resFlagRemoved;
    e->nextFree = map.dir.freeHead;
    map.dir.freeHead = h.index;
    map.dir.erase(h.index);
    if (e->size != 0) map.attributes = resAttrMayHoldDeadSpace;
    return resSetError(0);
}

// Gives the data handle, reading the bytes on the first call and returning the same handle
// afterwards. The archive keeps ownership: callers release it with resReleaseData, or take it over
// with resDetachData.
memObject* resLoad(resObject h, bool lock) {
    Guard guard(resLock());
    resEntry* e = resLiveEntry(h);
    if (!e) return resSetError(resErrHandleInvalid), nullptr;
    resMap& map = *h.archive;
    size_t i = h.index - 1u;
    uint16_t& attr = map.attrs[i];
    if (!(attr & resAttrLoaded)) {
        // An empty resource has nothing to load and is refused, with the same code as for a
        // running enumeration.
        if (e->size == 0) return resSetError(resErrBusy), nullptr;
        // A handle still attached but no longer loaded is resized and filled again, so pointers to
        // the handle itself stay good.
        bool reuse = (attr & resAttrAttached) && map.data[i];
        memObject* data = map.data[i];
        if (reuse) {
            if (int32_t code = memSetHandleSize(data, e->size)) return resSetError(code), nullptr;
        } else {
            data = memAllocHandle(e->size);
            if (!data) return resSetError(memGetLastError()), nullptr;
        }
        void* bytes = memDerefHandle(data);
        int32_t code = bytes ? map.file->read(e->offset, bytes, e->size) : memGetLastError();
        if (code) {
            // Without `bytes` it was memory that failed, not the file, so the file error is left
            // as it was.
            if (bytes) resFileFailure(code);
            if (reuse)
                memSetHandleSize(data, 0);
            else
                memFreeHandle(data);
            return resSetError(code), nullptr;
        }
        map.data[i] = data;
        attr |= resAttrLoaded | resAttrAttached;
    }
    if (lock) {
        // One more would carry into the flags. The data stays loaded; only this lock is refused.
        if (lockCount(attr) == 255) return resSetError(resErrLocked), nullptr;
        ++attr;
    }
    resSetError(0);
    return map.data[i];
}

// Frees the data once no lock is left after this call. With a count of 2 and `unlock`, the count
// becomes 1 and the data stays; with 1 and `unlock`, it is freed. With 1 and no `unlock`, nothing
// happens and the result is still 0.
int32_t resReleaseData(resObject h, bool unlock) {
    Guard guard(resLock());
    if (!resLiveEntry(h)) return resSetError(resErrHandleInvalid);
    resMap& map = *h.archive;
    size_t i = h.index - 1u;
    uint16_t count = lockCount(map.attrs[i]);
    if (unlock && count == 0) return resSetError(resErrNotLocked);
    if ((map.attrs[i] & resAttrAttached) && (count == 0 || (unlock && count == 1))) {
        if (int32_t code = dropData(map, i)) return resSetError(code);
    }
    // Lowered only after the data has been freed, so a failed free leaves the lock in place.
    if (unlock) --map.attrs[i];
    return resSetError(0);
}

// Hands the data to the caller, who must free it, and makes the archive the owner of `replacement`
// if there is one. Null means that nothing was attached; errors give resBadData. The replacement
// comes without a changed mark, since the old one is cleared.
memObject* resDetachData(resObject h, memObject* replacement) {
    Guard guard(resLock());
    resEntry* e = resLiveEntry(h);
    if (!e) return resSetError(resErrHandleInvalid), resBadData;
    resMap& map = *h.archive;
    size_t i = h.index - 1u;
    if (e->flags & resFlagProtected) return resSetError(resErrProtected), resBadData;
    if (e->flags & resFlagFixed) return resSetError(resErrFixed), resBadData;
    if (lockCount(map.attrs[i])) return resSetError(resErrLocked), resBadData;
    memObject* detached = (map.attrs[i] & resAttrAttached) ? map.data[i] : nullptr;
    // Emptied first, so that dropData clears the flags and the changed count but doesn't free the
    // handle being given away.
    map.data[i] = nullptr;
    dropData(map, i);
    if (replacement) {
        map.data[i] = replacement;
        map.attrs[i] |= resAttrLoaded | resAttrAttached;
    }
    resSetError(0);
    return detached;
}

uint32_t resGetSize(resObject h) {
    Guard guard(resLock());
    resEntry* e = resLiveEntry(h);
    if (!e) return resSetError(resErrHandleInvalid), resBadSize;
    size_t i = h.index - 1u;
    resSetError(0);
    // A loaded copy may have been resized by its user, so its size counts before the one in the
    // directory.
    if (h.archive->attrs[i] & resAttrLoaded) return memGetHandleSize(h.archive->data[i]);
    return e->size;
}

// Null with error 0 means that the resource exists but isn't loaded; a bad handle gives
// resBadData.
memObject* resGetLoadedData(resObject h) {
    Guard guard(resLock());
    if (!resLiveEntry(h)) return resSetError(resErrHandleInvalid), resBadData;
    size_t i = h.index - 1u;
    resSetError(0);
    return (h.archive->attrs[i] & resAttrLoaded) ? h.archive->data[i] : nullptr;
}

int32_t resGetInfo(resObject h, uint32_t* type, uint16_t* id, char* name) {
    Guard guard(resLock());
    if (!resLiveEntry(h)) return resSetError(resErrHandleInvalid);
    std::string found;
    if (!h.archive->dir.info(h.index, type, id, &found)) return resSetError(resErrNotFound);
    if (name) {
        size_t n = found.size() < resMaxName ? found.size() : resMaxName;
        std::memcpy(name, found.data(), n);
        // The buffer must hold resMaxName + 1 bytes, as all of them are written: a name of 3
        // characters is followed by resMaxName - 2 zeros, and a longer name is cut.
        std::memset(name + n, 0, resMaxName + 1 - n);
    }
    return resSetError(0);
}

// `count` goes in as the bytes wanted and comes out as the bytes within the resource. For a size
// of 10, offset 8 and count 5 it becomes 2; those two bytes are read and the result is
// resErrPastEnd, so that code can come with usable data.
int32_t resReadPartial(resObject h, void* buffer, uint32_t* count, uint32_t offset) {
    Guard guard(resLock());
    resEntry* e = resLiveEntry(h);
    if (!e) return resSetError(resErrHandleInvalid);
    if (!count || (!buffer && *count)) return resSetError(resErrNullArgument);
    resMap& map = *h.archive;
    size_t i = h.index - 1u;
    bool loaded = map.attrs[i] & resAttrLoaded;
    uint32_t size = loaded ? memGetHandleSize(map.data[i]) : e->size;
    int32_t result = 0;
    // Added in 64 bits, because a large offset plus count would wrap in 32 and pass the test.
    if (uint64_t(offset) + *count > size) {
        *count = offset >= size ? 0 : size - offset;
        result = resErrPastEnd;
    }
    if (*count == 0) return resSetError(result);
    // The loaded copy goes before the file, as it may hold changes not yet written.
    if (loaded) {
        const uint8_t* bytes = static_cast<const uint8_t*>(memDerefHandle(map.data[i]));
        if (!bytes) return resSetError(memGetLastError());
        std::memcpy(buffer, bytes + offset, *count);
    } else if (int32_t code = map.file->read(uint64_t(e->offset) + offset, buffer, *count)) {
        return resSetError(resFileFailure(code));
    }
    return resSetError(result);
}

namespace {

// Checks a write into a resource: 0, or the code that refuses it.
int32_t writable(resObject h, resEntry*& e) {
    e = resLiveEntry(h);
    if (!e) return resErrHandleInvalid;
    if (h.archive->readOnly) return resErrReadOnly;
    if (e->flags & resFlagProtected) return resErrProtected;
    if (e->flags & resFlagFixed) return resErrFixed;
    return 0;
}

// The loaded copy of a resource, when there is one, made ready to take a
// range ending at `end`: grown (with zeros) to at least that, or cut to it
// with `exact`. Its old size is given back so that a failed write can put
// it back. Null when nothing is loaded or memory failed (`code`).
memObject* prepareLoaded(resMap& map, size_t i, uint64_t end, bool exact, uint32_t& oldSize,
                         int32_t& code) {
    code = 0;
    if (!(map.attrs[i] & resAttrLoaded) || !map.data[i]) return nullptr;
    memObject* loaded = map.data[i];
    oldSize = memGetHandleSize(loaded);
    // With 8 bytes loaded, an end of 4 changes nothing unless `exact` is set, which cuts to 4; an
    // end of 10 adds two zero bytes.
    if (end == oldSize || (!exact && end < oldSize)) return loaded;
    if ((code = memSetHandleSize(loaded, uint32_t(end))) != 0) return nullptr;
    if (end > oldSize) {
        auto* bytes = static_cast<uint8_t*>(memDerefHandle(loaded));
        if (!bytes) {
            code = memGetLastError();
            memSetHandleSize(loaded, oldSize);
            return nullptr;
        }
        std::memset(bytes + oldSize, 0, size_t(end - oldSize));
    }
    return loaded;
}

// Writes into the resource and keeps a loaded copy the same.
int32_t putData(resObject h, const void* data, uint32_t count, uint64_t start, uint64_t newSize,
                bool exact) {
    resMap& map = *h.archive;
    size_t i = h.index - 1u;
    uint32_t oldSize = 0;
    int32_t code = 0;
    // Memory is made ready before the file is touched, so running out of it leaves both copies as
    // they were. Four bytes at offset 6 of a loaded 8-byte resource grow it to 10 here; the bytes
    // are copied in only after the file write has succeeded.
    memObject* loaded = prepareLoaded(map, i, exact ? newSize : start + count, exact, oldSize, code);
    if (code) return code;
    code = resPutData(map, h.index, data, count, start, newSize);
    if (code) {
        if (loaded) memSetHandleSize(loaded, oldSize);
        return code;
    }
    if (loaded && count) {
        auto* bytes = static_cast<uint8_t*>(memDerefHandle(loaded));
        if (bytes) std::memcpy(bytes + start, data, count);
    }
    return 0;
}

} // namespace

// An offset of -1 appends at the end; other negative values are refused. Null data is accepted
// with a count of 0.
int32_t resWriteData(resObject h, const void* data, uint32_t count, int64_t offset) {
    Guard guard(resLock());
    resEntry* e = resLiveEntry(h);
    if (!e) return resSetError(resErrHandleInvalid);
    if (!data && count) return resSetError(resErrNullArgument);
    if (offset < -1) return resSetError(resErrNullArgument);
    uint64_t start = offset < 0 ? e->size : uint64_t(offset);
    // The sum is formed in 64 bits and limited here, which is what makes the later conversion of
    // the end to 32 bits lossless.
    if (start + count > resMaxResourceSize) return resSetError(resErrTooBig);
    if (int32_t code = writable(h, e)) return resSetError(code);
    // A range never shrinks the resource.
    uint64_t newSize = std::max<uint64_t>(e->size, start + count);
    return resSetError(putData(h, data, count, start, newSize, false));
}

int32_t resSetSize(resObject h, uint32_t size) {
    Guard guard(resLock());
    resEntry* e = nullptr;
    if (int32_t code = writable(h, e)) return resSetError(code);
    if (size > resMaxResourceSize) return resSetError(resErrTooBig);
    // A write of no bytes at the new end, with `exact` set, so a loaded copy is cut or filled with
    // zeros to the same size.
    return resSetError(putData(h, nullptr, 0, size, size, true));
}

// Returns nothing, so a refusal shows only in resGetError.
void resMarkChanged(resObject h, bool on) {
    Guard guard(resLock());
    resEntry* e = resLiveEntry(h);
    if (!e) return void(resSetError(resErrHandleInvalid));
    resMap& map = *h.archive;
    if (map.readOnly) return void(resSetError(resErrReadOnly));
    if (e->flags & resFlagProtected) return void(resSetError(resErrProtected));
    if (e->flags & resFlagFixed) return void(resSetError(resErrFixed));
    uint16_t& attr = map.attrs[h.index - 1u];
    bool was = attr & resAttrChanged;
    // The count moves only when the mark really changes; marking twice must not count twice, or it
    // would no longer equal the number of marked entries.
    if (on && !was) {
        attr |= resAttrChanged;
        ++map.changedCount;
    } else if (!on && was) {
        attr &= ~resAttrChanged;
        --map.changedCount;
    }
    resSetError(0);
}

// Returns the former state, 0 or 1, so that a caller can restore it, and resBadProtect on failure.
// A read-only archive is not refused.
uint16_t resSetProtected(resObject h, bool on) {
    Guard guard(resLock());
    resEntry* e = resLiveEntry(h);
    if (!e) return resSetError(resErrHandleInvalid), resBadProtect;
    if (e->flags & resFlagFixed) return resSetError(resErrFixed), resBadProtect;
    uint16_t was = (e->flags & resFlagProtected) ? 1 : 0;
    if (on)
        e->flags |= resFlagProtected;
    else
        e->flags &= ~resFlagProtected;
    resSetError(0);
    return was;
}

// Each output may be null. The size is the one in the directory, which can differ from resGetSize
// while a copy is loaded.
int32_t resGetLocation(resObject h, fileRec** file, uint32_t* offset, uint32_t* size) {
    Guard guard(resLock());
    resEntry* e = resLiveEntry(h);
    if (!e) return resSetError(resErrHandleInvalid);
    if (file) *file = h.archive->file->file();
    if (offset) *offset = e->offset;
    if (size) *size = e->size;
    return resSetError(0);
}

// Calls back for each id of the type until the callback returns non-zero, which is a normal end
// and still gives 0. The library's lock is held throughout, so other threads wait for the
// callbacks to finish.
int32_t resForEachId(resArchive archive, uint32_t type, resIdCallback callback, void* userData) {
    Guard guard(resLock());
    if (!archive || !callback) return resSetError(resErrNullArgument);
    if (!resIsOpenMap(archive)) return resSetError(resErrHandleInvalid);
    // A copy: the callback may look resources up, but not add or remove.
    std::span<const resIdEntry> live = archive->dir.ids(type);
    // The entry passed to the callback lies in this local copy, so its pointer must not be kept.
    std::vector<resIdEntry> ids(live.begin(), live.end());
    // While this is above 0, resAdd, resRemove and resCloseArchive answer resErrBusy. It is a
    // count and not a flag, so enumerations can be nested.
    ++archive->enumCount;
    int32_t result = 0;
    try {
        for (const resIdEntry& entry : ids)
            if (callback(&entry, userData) != 0) break;
    } catch (...) {
        // Catching here makes sure that the count below is lowered; otherwise the archive would
        // stay busy and could not be closed.
        result = resErrCallbackThrew;
    }
    --archive->enumCount;
    return resSetError(result);
}

// Tells only whether the handle names an archive, as a failed lookup returns one without. A handle
// to a removed resource still passes.
bool resIsValid(resObject h) { return h.archive != nullptr; }

bool resSameHandle(resObject a, resObject b) { return a.archive == b.archive && a.index == b.index; }

int resCompareHandles(resObject a, resObject b) {
    // Compared as integers, since < on pointers to unrelated objects has no specified result. The
    // order serves for sorting within one run and means nothing beyond it.
    auto pa = reinterpret_cast<uintptr_t>(a.archive), pb = reinterpret_cast<uintptr_t>(b.archive);
    if (pa != pb) return pa < pb ? -1 : 1;
    if (a.index != b.index) return a.index < b.index ? -1 : 1;
    return 0;
}

// Successful calls store 0, so this has to be read right after the call in question.
int32_t resGetError() {
    Guard guard(resLock());
    return resGlobals().lastError;
}

int32_t resGetFileError() {
    Guard guard(resLock());
    return resGlobals().fileError;
}
