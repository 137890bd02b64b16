#pragma once
// What the picture documents need of the application shell: the file types
// stamped on saved pictures and templates, and the top of the application's
// stack of undo managers. The application installs its services; tests
// install fakes. Without them there is no page, no easel and no undo
// manager, and files get the default types below.

#include "framework/events/RMessage.h"

#include <cstdint>

namespace Pictorion {

class UndoManager;

// The creator code of every picture and template file.
constexpr uint32_t kDocumentCreator = fourCC("DBSC");
// The types stamped on pictures and templates while no application is there
// to read them from the bundle's document types.
constexpr uint32_t kDefaultPictureFileType = fourCC("DBPF");
constexpr uint32_t kDefaultTemplateFileType = fourCC("DBPT");

class RDocumentServices {
  public:
    virtual ~RDocumentServices() = default;
    virtual uint32_t GetPictureFileType() = 0;
    virtual uint32_t GetTemplateFileType() = 0;
    // The top undo manager (the first is made on demand); null when none.
    virtual UndoManager* GetUndoManager() = 0;
};

// Installs the services (null removes them); answers the previous ones.
RDocumentServices* SetDocumentServices(RDocumentServices* services);
RDocumentServices* GetDocumentServices();

uint32_t GetPictureFileType();
uint32_t GetTemplateFileType();
UndoManager* GetUndoManager();

} // namespace Pictorion
