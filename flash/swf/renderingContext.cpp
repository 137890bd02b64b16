/*
 * Draws a display list by walking it from the last item through the previous links and handing
 * each item to virtual methods that a renderer supplies or overrides. A pass keeps its flags, list
 * and current item in members, so the drawing calls can read them while it runs. Each item is
 * drawn between a pushState and a popState, on top of its parents' matrices. The two static colour
 * helpers keep no state and stand apart from the walk.
 */
#include "flash/swf/renderingContext.h"

#include "flash/swf/player.h"
#include "flash/swf/tagDefineShape.h"
#include "flash/swf/tagDefineText.h"

#include <algorithm>

namespace swf {

void* swfRenderingContext::beginFrame(int32_t, int32_t, int32_t, int32_t, int16_t) {
    if (inFrame) return nullptr;
    inFrame = 1;
    return this;
}

int swfRenderingContext::endFrame() {
    if (!inFrame) return 1;
    inFrame = 0;
    return 0;
}

void swfRenderingContext::applyParentTransforms(const displayList* l, int32_t index) {
    if (!l || index < 0) return;
    const displayItem& it = l->at(index);
    // The recursion comes before the concat, so the outermost ancestor's matrix goes in first; a
    // parent index below 0 ends it.
    applyParentTransforms(l, it.parent);
    if (const matrix* m = it.transform)
        concatMatrix(m->scaleX, m->rotateSkew0, m->rotateSkew1, m->scaleY, m->translateX, m->translateY);
}

void swfRenderingContext::applyEntryTransform(const displayItem& entry) {
    if (const matrix* m = entry.transform)
        concatMatrix(m->scaleX, m->rotateSkew0, m->rotateSkew1, m->scaleY, m->translateX, m->translateY);
}

int swfRenderingContext::drawEntry(const displayItem& entry) {
    if (entry.kind == itemShape && entry.character) {
        const auto* shape = static_cast<const tagDefineShape*>(entry.character);
        const heapBlock& b = shape->block();
        // The block opens with three 16-bit little-endian offsets, 6 bytes in all: fill styles,
        // line styles, edges. An offset of 0, or one at or past the block's end, gives null, so
        // drawShape must accept null style pointers; without edges nothing is drawn.
        if (b.size() < 6) return 0;
        const uint8_t* base = b.data();
        auto at = [&](int k) -> const uint8_t* {
            const uint16_t off = uint16_t(base[2 * k] | base[2 * k + 1] << 8);
            return off && off < b.size() ? base + off : nullptr;
        };
        if (flags & flagOutline) {
            if (const uint8_t* edges = at(2)) drawShapeOutline(edges);
        } else {
            rect bounds;
            shape->bounds(&bounds);
            if (const uint8_t* edges = at(2)) drawShape(bounds, edges, at(0), at(1));
        }
    } else if (entry.kind == itemText && entry.character) {
        const auto* text = static_cast<const tagDefineText*>(entry.character);
        if (text->block().size() > 16) drawText(text->block().data() + 16);
    }
    return 0;
}

int swfRenderingContext::afterEntry(const displayItem&) { return 0; }

int swfRenderingContext::pixelBufferInfo(pixelBuffer*) { return 0; }

void swfRenderingContext::render(const displayList* l, uint32_t passFlags) {
    flags = passFlags | featureFlags;
    list = l;
    currentEntry = -1;
    colour = cxform{};
    beginDisplayList();
    pushState();
    int32_t previousParent = -1;
    for (int32_t i = l ? l->last() : -1; i >= 0;) {
        const displayItem& entry = l->at(i);
        currentEntry = i;
        if (entry.parent != previousParent) {
            // The outer state holds the parents' matrices and is rebuilt when the parent changes.
            // For parents 3, 3, -1 that happens at the first and third items, and the third is
            // left with no parent matrix.
            popState();
            pushState();
            applyParentTransforms(l, entry.parent);
            previousParent = entry.parent;
        }
        pushState();
        applyEntryTransform(entry);
        drawEntry(entry);
        afterEntry(entry);
        popState();
        i = entry.previous;
    }
    popState();
    endDisplayList();
    list = nullptr;
    flags = 0;
    colour = cxform{0, 0, 0, 0, 0, 0, 0, 0};
    currentEntry = -1;
}

void swfRenderingContext::applyCxform(rgba* c, const cxform& t) {
    // In 32 bits: 255 x 256 does not fit 16, and the identity would turn white black.
    auto one = [](uint8_t& v, int16_t mul, int16_t add) {
        // With v 200, mul 128 and add 10 this gives 100 + 10 = 110; results outside 0 to 255 stop
        // at the nearer end.
        const int32_t r = int32_t(add) + ((int32_t(v) * mul) >> 8);
        v = r <= 0 ? 0 : r >= 256 ? 255 : uint8_t(r);
    };
    one(c->red, t.multRed, t.addRed);
    one(c->green, t.multGreen, t.addGreen);
    one(c->blue, t.multBlue, t.addBlue);
    one(c->alpha, t.multAlpha, t.addAlpha);
}

cxform swfRenderingContext::composeEntryCxform(const displayItem& entry, const displayList* l) {
    cxform c = entry.colour ? *entry.colour : cxform{};
    // Multipliers carry 8 fraction bits, so 128 with 128 gives 64, a half of a half; sums such as
    // 200 + 100 stop at 256.
    auto clamp = [](int32_t v) { return int16_t(std::clamp(v, -256, 256)); };
    for (int32_t i = entry.parent; l && i >= 0; i = l->at(i).parent) {
        const displayItem& a = l->at(i);
        const cxform t = a.colour ? *a.colour : cxform{};
        c.multRed = clamp((int32_t(c.multRed) * t.multRed) >> 8);
        c.multGreen = clamp((int32_t(c.multGreen) * t.multGreen) >> 8);
        c.multBlue = clamp((int32_t(c.multBlue) * t.multBlue) >> 8);
        c.multAlpha = clamp((int32_t(c.multAlpha) * t.multAlpha) >> 8);
        c.addRed = clamp(int32_t(c.addRed) + t.addRed);
        c.addGreen = clamp(int32_t(c.addGreen) + t.addGreen);
        c.addBlue = clamp(int32_t(c.addBlue) + t.addBlue);
        c.addAlpha = clamp(int32_t(c.addAlpha) + t.addAlpha);
    }
    return c;
}

} // namespace swf
