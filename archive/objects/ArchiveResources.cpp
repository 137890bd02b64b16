/*
 * Copies an open archive's resources into a map keyed by type and signed id, which then answers
 * lookups without the archive. A resource that cannot be read whole is left out and marks the
 * source incomplete; ReadFile turns that into a failure, while direct users of the constructor
 * must ask complete().
 */
#include "archive/objects/ArchiveResources.h"
#include "archive/resStore.h"

#include "framework/files/filePath.h"

namespace {

struct IdList {
    std::vector<uint16_t> ids;
    static int collect(const resIdEntry* entry, void* user) {
        static_cast<IdList*>(user)->ids.push_back(entry->id);
        return 0;
    }
};

} // namespace

ArchiveResources::ArchiveResources(resArchive archive) {
    if (!archive) return;
    for (uint32_t type : resArchiveTypes(archive)) {
        IdList list;
        resForEachId(archive, type, IdList::collect, &list);
        for (uint16_t id : list.ids) {
            resObject h = resFind(type, id, archive);
            const uint32_t size = resIsValid(h) ? resGetSize(h) : 0;
            std::vector<uint8_t> bytes(size);
            uint32_t count = size;
            // A resource of size 0 skips the read and passes with count still 0, so it is kept as
            // an empty vector.
            if (!resIsValid(h) || (size && resReadPartial(h, bytes.data(), &count, 0) != 0) ||
                count != size) {
                complete_ = false;
                continue;
            }
            // Ids are listed unsigned but looked up signed: 65535 is stored under -1.
            resources_[{type, int16_t(id)}] = std::move(bytes);
        }
    }
}

std::unique_ptr<ArchiveResources> ArchiveResources::ReadFile(const fileSpec& path, int32_t* error) {
    resArchive archive = resOpenArchive(&path, true);
    if (!archive) {
        if (error) *error = resGetError();
        return nullptr;
    }
    auto source = std::make_unique<ArchiveResources>(archive);
    // Closing before the completeness check releases the archive on the failure path too.
    resCloseArchive(archive, false, true);
    if (!source->complete()) {
        if (error) *error = resErrNotArchive;
        return nullptr;
    }
    if (error) *error = 0;
    return source;
}

std::optional<std::vector<uint8_t>> ArchiveResources::get(uint32_t type, int16_t id) const {
    auto it = resources_.find({type, id});
    if (it == resources_.end()) return std::nullopt;
    // An empty vector means a resource without data, not a missing one.
    return it->second;
}
