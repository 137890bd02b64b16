#pragma once
// Pictorion::ClipNode: mixed into every part of the interface that takes
// part in cut, copy and paste. It names the clip types it accepts and is in
// the program's list of participants from its construction to its
// destruction; the Edit menu's commands go to the newest participant.

#include <cstdint>
#include <vector>

namespace Pictorion {

class ClipNode {
  public:
    // Joins the end of the participant list.
    explicit ClipNode(std::vector<uint32_t> acceptedTypes);
    // Leaves the list.
    virtual ~ClipNode();
    ClipNode(const ClipNode&) = delete;
    ClipNode& operator=(const ClipNode&) = delete;

    virtual void Copy() {}
    virtual void Paste() {}
    virtual void Cut() {}
    // Non-zero when the node can paste what there is to paste now.
    virtual int16_t CanPaste() { return 0; }
    virtual void SelectAll() {}

    const std::vector<uint32_t>& AcceptedTypes() const { return accepted_; }
    bool Accepts(uint32_t type) const;

  private:
    std::vector<uint32_t> accepted_;
};

// The participants, oldest first; made on first use.
const std::vector<ClipNode*>& GetClipParticipants();

// The Edit menu's commands, given the clipboard-enable flag's value: cut
// (item 202) and copy (203) go to the newest participant, paste (204) to
// the newest that can paste, all three only while the flag is non-zero.
// Select all (119) goes to the newest participant whatever the flag.
void DispatchCut(int16_t enabled);
void DispatchCopy(int16_t enabled);
void DispatchPaste(int16_t enabled);
void DispatchSelectAll(int16_t enabled);

} // namespace Pictorion
