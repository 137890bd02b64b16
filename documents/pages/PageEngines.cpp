/*
 * Holds one program-wide pointer for each installable engine, null until one is set. The setters
 * swap through Install and hand back the pointer they replaced, so an installer can restore it
 * later. Nothing here deletes an engine, so it must outlive its time in the slot.
 */
#include "documents/pages/PageEngines.h"

namespace Pictorion {

namespace {

RTextEditorFactory* gEditorFactory = nullptr;
RFlashMovieLayer* gFlashLayer = nullptr;
RPageMovieLayer* gMovieLayer = nullptr;
RPageSoundMaker* gSoundMaker = nullptr;

// The slot is a reference to the pointer, so the assignment changes the global itself.
template <class Layer> Layer* Install(Layer*& slot, Layer* layer) {
    Layer* previous = slot;
    slot = layer;
    return previous;
}

} // namespace

RTextEditorFactory* SetTextEditorFactory(RTextEditorFactory* factory) {
    return Install(gEditorFactory, factory);
}
RTextEditorFactory* GetTextEditorFactory() {
    return gEditorFactory;
}

RFlashMovieLayer* SetFlashMovieLayer(RFlashMovieLayer* layer) {
    return Install(gFlashLayer, layer);
}
RFlashMovieLayer* GetFlashMovieLayer() {
    return gFlashLayer;
}

RPageMovieLayer* SetPageMovieLayer(RPageMovieLayer* layer) {
    return Install(gMovieLayer, layer);
}
RPageMovieLayer* GetPageMovieLayer() {
    return gMovieLayer;
}

RPageSoundMaker* SetPageSoundMaker(RPageSoundMaker* maker) {
    return Install(gSoundMaker, maker);
}
RPageSoundMaker* GetPageSoundMaker() {
    return gSoundMaker;
}

} // namespace Pictorion
