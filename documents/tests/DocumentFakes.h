#pragma once
// The application's services as the document tests want them: a canvas of
// a chosen rectangle (the document rectangle unless set), file types of the
// test's own, and an undo manager the test may hand out.

#include "documents/DocumentServices.h"
#include "documents/file/DocumentCoordinates.h"
#include "vdriver/ShellServices.h"

namespace documenttest {

struct FakeCanvas : Pictorion::RApplicationServices {
    dcRect canvas = Pictorion::kDocumentRect;
    int32_t GetMouseInCanvas() override { return 0; }
    Pictorion::RFloatRect CanvasToScreenRect(const Pictorion::RFloatRect& r) override { return r; }
    Pictorion::RFloatRect ScreenToCanvasRect(const Pictorion::RFloatRect& r) override { return r; }
    dcRect GetCanvasRect() override { return canvas; }
};

struct FakeDocuments : Pictorion::RDocumentServices {
    uint32_t pictureType = Pictorion::fourCC("TPIC");
    uint32_t templateType = Pictorion::fourCC("TTPL");
    Pictorion::UndoManager* undo = nullptr;
    uint32_t GetPictureFileType() override { return pictureType; }
    uint32_t GetTemplateFileType() override { return templateType; }
    Pictorion::UndoManager* GetUndoManager() override { return undo; }
};

// Installs both for its lifetime.
struct InstalledServices {
    FakeCanvas shell;
    FakeDocuments documents;
    Pictorion::RApplicationServices* previousShell;
    Pictorion::RDocumentServices* previousDocuments;
    InstalledServices()
        : previousShell(Pictorion::SetApplicationServices(&shell)),
          previousDocuments(Pictorion::SetDocumentServices(&documents)) {}
    ~InstalledServices() {
        Pictorion::SetApplicationServices(previousShell);
        Pictorion::SetDocumentServices(previousDocuments);
    }
    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;
};

} // namespace documenttest
