#include "documents/DocumentServices.h"

namespace Pictorion {

namespace {
RDocumentServices* gServices = nullptr;
}

RDocumentServices* SetDocumentServices(RDocumentServices* services) {
    RDocumentServices* previous = gServices;
    gServices = services;
    return previous;
}

RDocumentServices* GetDocumentServices() {
    return gServices;
}

uint32_t GetPictureFileType() {
    return gServices ? gServices->GetPictureFileType() : kDefaultPictureFileType;
}

uint32_t GetTemplateFileType() {
    return gServices ? gServices->GetTemplateFileType() : kDefaultTemplateFileType;
}

UndoManager* GetUndoManager() {
    return gServices ? gServices->GetUndoManager() : nullptr;
}

} // namespace Pictorion
