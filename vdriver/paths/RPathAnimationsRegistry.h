#pragma once
// The path animations of one picture: each animated page object's path
// record under the object's resource type and id, saved and loaded as
// "tPTH" resources of the picture file. Every change is broadcast as
// "pach" with the object as data.

#include "framework/events/CBroadcaster.h"
#include "vdriver/RPathAnimationData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Pictorion {

class RPathAnimationsRegistry : public CBroadcaster {
  public:
    static constexpr uint32_t kSenderId = fourCC("PARg");
    static constexpr uint32_t kChangedMessage = fourCC("pach");
    static constexpr const char* kUndoActionKey = "ucpa";

    RPathAnimationsRegistry() : CBroadcaster(kSenderId) {}
    ~RPathAnimationsRegistry() override = default;

    // The object's record; null for none or a null object.
    RPathAnimationData* Find(const RPageObjectView* object) const;
    // Registers the record for the object (none: removes it), its page
    // object set to the object, when it differs from the registered one;
    // the old one is deleted and "pach" broadcast.
    void SetRecord(RPageObjectView* object, std::unique_ptr<RPathAnimationData> record);
    // Registers a copy of the record.
    void Set(RPageObjectView* object, const RPathAnimationData* record);
    void Remove(RPageObjectView* object);
    // Copies the path of one object onto another object with another id.
    void CopyPath(const RPageObjectView* from, RPageObjectView* to);
    // A new record of the steps and ping-pong flag, keeping the loop flag
    // of the object's record (off without one).
    void SetSteps(RPageObjectView* object, std::vector<int32_t> steps, bool pingPong);

    // Switches the record's path off or on; a change redraws its object.
    void SetPathAnimationDisabled(RPathAnimationData* record, bool disabled);

    // The records whose page object is set, not paused and not switched off.
    std::vector<RPathAnimationData*> GetAnimatedObjects() const;
    // 1 when no record has a page object that is not paused, else 0.
    int AllPaused() const;

    // Writes every record as "tPTH" ids 1, 2, 3, ... in key order, with its
    // key as the object's type and id; the first failure is answered.
    int32_t SaveAll(RPictureFileView& file) const;
    // Reads "tPTH" id `id` and registers it under the key it holds (its page
    // object is set later); null when there is none.
    RPathAnimationData* LoadOne(RPictureFileView& file, int16_t id, uint32_t* objectType,
                                int16_t* objectId);

    // Records the object's path for undo when there is an undo manager.
    void RecordPathUndo(RPageObjectView* object);

    size_t Count() const { return records_.size(); }

  private:
    // Resource type compared unsigned, then resource id compared signed.
    using Key = std::pair<uint32_t, int16_t>;
    static Key keyOf(const RPageObjectView& object) {
        return {object.GetResourceType(), object.GetResourceId()};
    }
    std::map<Key, std::unique_ptr<RPathAnimationData>> records_;
};

// Path-animation undo, from the undo subsystem: pushes a record that
// restores the object's path in the registry, under the action key.
class RPathUndoService {
  public:
    virtual ~RPathUndoService() = default;
    virtual void PushPathUndo(RPageObjectView* object, RPathAnimationsRegistry* registry,
                              const char* actionKey) = 0;
};
// The installed service (NULL: no undo manager, nothing is recorded);
// answers the previous one.
RPathUndoService* SetPathUndoService(RPathUndoService* service);

} // namespace Pictorion
