#pragma once
// Pictorion::PathAnimationUndoRecord: an object's path animation changed.
// It keeps a copy of the object's path (or none) and the centre of its
// rectangle; applying it registers the kept path again and moves the object
// back to the kept centre, keeping the path and the centre it replaced.
// Pictorion::RPathAnimationUndoService: pushes such a record for the media
// driver whenever it changes a path.

#include "documents/undo/ObjectUndoTarget.h"
#include "documents/undo/UndoRecord.h"
#include "vdriver/RPathAnimationData.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"

#include <cstdint>
#include <memory>

namespace Pictorion {

class PathAnimationUndoRecord : public UndoRecord {
  public:
    PathAnimationUndoRecord();
    ~PathAnimationUndoRecord() override;

    void SetRegistry(RPathAnimationsRegistry* registry) { registry_ = registry; }
    // A copy of the object's path in the registry, and its centre now.
    void Capture(RPageObject* object);
    // Nothing once the object's page has another registry (or none).
    int16_t Apply() override;

    const RPathAnimationData* GetSavedPath() const { return saved_.get(); }
    int32_t GetSavedCentre() const { return centre_; }

  private:
    RPathAnimationsRegistry* LiveRegistry() const;

    RPathAnimationsRegistry* registry_ = nullptr;
    RObjectUndoTarget target_;
    std::unique_ptr<RPathAnimationData> saved_;
    int32_t centre_ = 0;
};

class RPathAnimationUndoService : public RPathUndoService {
  public:
    // When there is an undo manager: a record of the object's path now,
    // named by the action key.
    void PushPathUndo(RPageObjectView* object, RPathAnimationsRegistry* registry,
                      const char* actionKey) override;
};

} // namespace Pictorion
