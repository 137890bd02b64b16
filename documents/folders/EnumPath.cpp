/*
 * Gathers a folder's entry names into a vector and hands them out as a null-terminated list of
 * separately allocated C strings. Enumerate makes the folder current for the file layer's
 * enumeration calls, which take collect as their callback, and restores the previous folder before
 * it builds the list.
 */
#include "documents/folders/EnumPath.h"

#include "framework/files/files.h"
#include "framework/memory/memPtr.h"

#include <cstring>
#include <string>
#include <vector>

namespace Pictorion {

namespace {

uint16_t collect(const fileDirEntry* entry, void* data) {
    static_cast<std::vector<std::string>*>(data)->push_back(entry->name);
    return 0;
}

char* copyToBlock(const std::string& text) {
    char* block = static_cast<char*>(memAllocPtr(uint32_t(text.size() + 1)));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

} // namespace

EnumPath::EnumPath() {
    name_[0] = '\0';
}

char** EnumPath::Enumerate(const fileSpec& folder, int32_t type) {
    folder_ = folder;
    count_ = 0;
    std::vector<std::string> found;
    fileSpec previous;
    const bool hadCurrent = fileSetToCurrentDirectory(&previous) == 0;
    if (folder.isValid() && fileSetCurrentDirectory(folder) == 0) {
        if (fileCheckAccess(folder, fileAccessRead | fileAccessExecute) == 0) {
            if (type == kFolders || type == kFoldersAndPackages)
                fileEnumerateCurrentSubfolders(collect, &found, type == kFoldersAndPackages);
            else {
                // Every item: the files, then the folders.
                fileEnumerateCurrentDirectory(collect, &found);
                fileEnumerateCurrentSubfolders(collect, &found, 1);
            }
        }
    }
    if (hadCurrent) fileSetCurrentDirectory(previous);
    // One pointer more than there are names, for the closing null: 3 names take 4 pointers. A
    // folder that cannot be entered gives a list with only the null in it, not a null result.
    names_ = static_cast<char**>(memAllocPtr(uint32_t((found.size() + 1) * sizeof(char*))));
    if (!names_) return nullptr;
    for (const std::string& name : found) {
        char* block = copyToBlock(name);
        // When memory runs out the list ends early, but count_ and the closing null still match
        // the names copied.
        if (!block) break;
        names_[count_++] = block;
    }
    names_[count_] = nullptr;
    return names_;
}

// Goes by the count and not by the closing null, so take Count() before another Enumerate resets
// it.
void EnumPath::FreeNames(char** names, int32_t count) {
    if (!names) return;
    for (int32_t i = 0; i < count; ++i)
        memFreePtr(names[i]);
    memFreePtr(names);
}

} // namespace Pictorion
