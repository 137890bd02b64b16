/*
 * Passes requests from the document code to whichever services object is installed, through one
 * pointer shared by the functions here. Without services the requests fall back to null, false,
 * the default file types or the stage's own ports. Messages and panel requests also need the easel
 * to be the current module.
 */
#include "documents/DocumentServices.h"

#include "vdriver/vdCore.h"

namespace Pictorion {

namespace {
// Not owned: nothing here deletes it, so the installer must remove the services before destroying
// them.
RDocumentServices* gServices = nullptr;
}

RDocumentServices* SetDocumentServices(RDocumentServices* services) {
    // Handed back so that a caller can put the earlier services in place again.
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
    // The check also covers null services, so the pointer can be used directly after it.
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

uint16_t RDocumentServices::GetCanvasPicturePort() {
    return vdCanvasPort();
}

uint16_t RDocumentServices::GetCanvasCompositionPort() {
    return vdCompositionPort();
}

RPage* GetCurrentPage() {
    return gServices ? gServices->GetCurrentPage() : nullptr;
}

UndoManager* PushUndoManager() {
    return gServices ? gServices->PushUndoManager() : nullptr;
}

void PopUndoManager() {
    if (gServices) gServices->PopUndoManager();
}

uint16_t GetCanvasPicturePort() {
    return gServices ? gServices->GetCanvasPicturePort() : vdCanvasPort();
}

uint16_t GetCanvasCompositionPort() {
    return gServices ? gServices->GetCanvasCompositionPort() : vdCompositionPort();
}

// A nested object that is told false leaves the hiding to the outer one.
RBusyCursor::RBusyCursor() : shown_(gServices && gServices->ShowBusyCursor()) {}

RBusyCursor::~RBusyCursor() {
    // Tested again because the services may have been removed during the object's lifetime.
    if (shown_ && gServices) gServices->HideBusyCursor();
}

} // namespace Pictorion
