/*
 * Holds clips in order of arrival, the newest at the back, so searches run from the end. AddClip
 * takes ownership and drops the list's clip of that type before appending, while the find methods
 * hand out bare pointers to clips the list still owns. Such a pointer dies when its clip is
 * removed or replaced, or when FreeClipList deletes the shared list.
 */
#include "documents/clipboard/ClipList.h"

#include "documents/clipboard/ClipNode.h"

#include <algorithm>

namespace Pictorion {

namespace {
std::unique_ptr<ClipList> gClipList;
}

ClipList::~ClipList() {
    Clear();
}

void ClipList::AddClip(std::unique_ptr<ClipObject> clip) {
    if (!clip) return;
    RemoveClipOfType(clip->GetType());
    clips_.push_back(std::move(clip));
}

void ClipList::RemoveClipOfType(uint32_t type) {
    auto newest = std::find_if(clips_.rbegin(), clips_.rend(),
                               [type](const auto& c) { return c->GetType() == type; });
    // base() of a reverse iterator lies one past its element, so the step is needed: with clips A,
    // B, C and newest at B, newest.base() is C and std::next(newest).base() is B.
    if (newest != clips_.rend()) clips_.erase(std::next(newest).base());
}

void ClipList::RemoveNonBitmapClips() {
    std::erase_if(clips_, [](const auto& c) { return c->GetType() != kBitmapClipType; });
}

ClipObject* ClipList::FindClipFor(const ClipNode* node) const {
    if (!node) return nullptr;
    auto newest = std::find_if(clips_.rbegin(), clips_.rend(),
                               [node](const auto& c) { return node->Accepts(c->GetType()); });
    return newest == clips_.rend() ? nullptr : newest->get();
}

ClipObject* ClipList::FindClipOfType(uint32_t type) const {
    auto newest = std::find_if(clips_.rbegin(), clips_.rend(),
                               [type](const auto& c) { return c->GetType() == type; });
    return newest == clips_.rend() ? nullptr : newest->get();
}

void ClipList::Clear() {
    clips_.clear();
}

ClipList& GetClipList() {
    if (!gClipList) gClipList = std::make_unique<ClipList>();
    return *gClipList;
}

void FreeClipList() {
    gClipList.reset();
}

} // namespace Pictorion
