/*
 * Keeps one list of raw pointers to living nodes, in order of construction, and sends each Edit
 * command to one of them. Constructor and destructor keep the list in step with the objects, and
 * the back entry is the newest. Cut, copy and select all go to that entry without asking; paste
 * walks backwards until a node says it can.
 */
#include "documents/clipboard/ClipNode.h"

#include <algorithm>

namespace Pictorion {

namespace {

// Never destroyed, so that nodes living until the end of the program can
// still leave it.
std::vector<ClipNode*>& Participants() {
    static auto* list = new std::vector<ClipNode*>;
    return *list;
}

ClipNode* Newest() {
    const std::vector<ClipNode*>& list = Participants();
    return list.empty() ? nullptr : list.back();
}

} // namespace

ClipNode::ClipNode(std::vector<uint32_t> acceptedTypes) : accepted_(std::move(acceptedTypes)) {
    Participants().push_back(this);
}

ClipNode::~ClipNode() {
    std::vector<ClipNode*>& list = Participants();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool ClipNode::Accepts(uint32_t type) const {
    return std::find(accepted_.begin(), accepted_.end(), type) != accepted_.end();
}

const std::vector<ClipNode*>& GetClipParticipants() {
    return Participants();
}

void DispatchCut(int16_t enabled) {
    if (ClipNode* node = Newest(); enabled && node) node->Cut();
}

void DispatchCopy(int16_t enabled) {
    if (ClipNode* node = Newest(); enabled && node) node->Copy();
}

void DispatchPaste(int16_t enabled) {
    if (!enabled) return;
    const std::vector<ClipNode*>& list = Participants();
    // By index: a node's answer may add or remove participants.
    for (size_t i = list.size(); i-- > 0;) {
        // An answer may have shrunk the list below i: from five nodes, if the one at 4 removes
        // three, indexes 3 and 2 are skipped and 1 is asked next.
        if (i >= list.size()) continue;
        ClipNode* node = list[i];
        if (node->CanPaste()) {
            node->Paste();
            return;
        }
    }
}

void DispatchSelectAll(int16_t) {
    if (ClipNode* node = Newest()) node->SelectAll();
}

} // namespace Pictorion
