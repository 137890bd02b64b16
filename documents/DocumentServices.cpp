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

bool IsEaselCurrent() {
    return gServices && gServices->IsEaselCurrent();
}

void TellEasel(uint32_t message) {
    if (IsEaselCurrent()) gServices->TellEasel(message);
}

void CloseCurrentPanel() {
    if (IsEaselCurrent()) gServices->CloseCurrentPanel();
}

void RefreshCurrentPanel() {
    if (IsEaselCurrent()) gServices->RefreshCurrentPanel();
}

bool CheckFreeDiskSpace() {
    return gServices && gServices->CheckFreeDiskSpace();
}

RBitmapDragService* GetBitmapDragService() {
    return gServices ? gServices->GetBitmapDragService() : nullptr;
}

} // namespace Pictorion
