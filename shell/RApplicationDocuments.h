#pragma once
// The picture documents' services over the application object: the
// bundle's document types, the application's undo manager, and the easel
// while it is the current module.

#include "documents/DocumentServices.h"

namespace Pictorion {

class RApplication;

class RApplicationDocuments final : public RDocumentServices {
  public:
    explicit RApplicationDocuments(RApplication& app) : app_(app) {}

    uint32_t GetPictureFileType() override;
    uint32_t GetTemplateFileType() override;
    UndoManager* GetUndoManager() override;
    bool IsEaselCurrent() override;
    void TellEasel(uint32_t message) override;

  private:
    RApplication& app_;
};

} // namespace Pictorion
