#pragma once
// The application as the builder's tests and benchmark see it: the file
// types, an undo manager of their own, the builder's slide show as the
// undo records' document, and a listener that hears what they post.

#include "documents/DocumentServices.h"
#include "documents/undo/UndoManager.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "interface/tests/HotSpotFixture.h"

#include <map>
#include <memory>
#include <vector>
#include <string>

namespace pickertest {

struct FakeDocuments : Pictorion::RDocumentServices {
    uint32_t GetPictureFileType() override { return Pictorion::fourCC("TPIC"); }
    uint32_t GetTemplateFileType() override { return Pictorion::fourCC("TTPL"); }
    // The application's undo managers: `undo` at the bottom, the pushed
    // ones above it.
    Pictorion::UndoManager* GetUndoManager() override {
        return pushed.empty() ? &undo : pushed.back().get();
    }
    Pictorion::UndoManager* PushUndoManager() override {
        pushed.push_back(std::make_unique<Pictorion::UndoManager>(
            nullptr, Pictorion::UndoManager::kUndoItem, Pictorion::UndoManager::kRedoItem, false));
        return pushed.back().get();
    }
    void PopUndoManager() override {
        if (!pushed.empty()) pushed.pop_back();
    }
    Pictorion::RSlideShowDocument* GetCurrentDocument() override {
        return Pictorion::CurrentSlideShowDocument();
    }
    Pictorion::CListener* GetApplicationListener() override { return &application; }
    // The child's preferences that are numbers.
    bool GetUserNumber(const char* key, double* out) override {
        const auto found = numbers.find(key);
        if (found == numbers.end()) return false;
        *out = found->second;
        return true;
    }
    std::map<std::string, double> numbers;
    Pictorion::UndoManager undo{nullptr, Pictorion::UndoManager::kUndoItem,
                                Pictorion::UndoManager::kRedoItem, false};
    hstest::Recorder application;
    std::vector<std::unique_ptr<Pictorion::UndoManager>> pushed;
};

} // namespace pickertest
