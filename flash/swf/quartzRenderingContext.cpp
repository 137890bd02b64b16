/*
 * Draws a movie's shapes and text on a 32-bit canvas, recording each character the first time it
 * is drawn and replaying it after that. drawEntry looks for the character's cache and, when there
 * is none, points recording_ at a new one while the base class draws the entry. drawShape then
 * turns the shape records into operations, each naming a path in that cache by index. Recorded
 * colours are untransformed; replay applies the colour transform of the moment, so one recording
 * serves differently tinted placements. A canvas must be attached before beginFrame, and a
 * successful endFrame undoes the state that beginFrame saved.
 */
#include "flash/swf/quartzRenderingContext.h"

#include "flash/swf/contourBuilder.h"
#include "flash/swf/movieDef.h"
#include "flash/swf/player.h"
#include "flash/swf/shapeRecords.h"
#include "flash/swf/shapeSections.h"
#include "flash/swf/tagDefineBits.h"
#include "framework/events/wkxToolbox.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/gfx/Surface.h"

#include <cmath>
#include <cstring>

namespace swf {

namespace {

// Reads little-endian byte by byte, so the records need no alignment and the host's byte order
// does not matter: 34 12 gives 0x1234.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before the shift, since shifting a top byte of 0x80 or more
// into the sign bit of an int is to be avoided. FF FF FF FF gives -1.
int32_t s32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
rgba colourAt(const uint8_t* p) { return rgba{p[0], p[1], p[2], p[3]}; }

constexpr cxform kIdentity{};

bool flatMode(uint32_t flags) { return (flags & swfRenderingContext::flagFlat) != 0; }


} // namespace

// ---- images ----

const plat::CanvasImage* bitmapImages::imageFor(const cxform& t) {
    // Keeps one transformed copy besides the untouched image. A call with a different transform
    // that is not the identity replaces that copy, so a returned pointer should be used at once
    // and not held across calls. Placements that alternate between two tints rebuild the copy each
    // time.
    if (t == kIdentity) return original.get();
    if (transformed && under == t) return transformed.get();
    const int w = original->width(), h = original->height();
    auto copy = std::make_shared<plat::CanvasImage>(w, h);
    const uint32_t* from = original->pixels();
    uint32_t* to = copy->pixels();
    rgba opaque{255, 255, 255, 255};
    swfRenderingContext::applyCxform(&opaque, t);
    const uint32_t a = opaque.alpha;
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        const uint32_t p = from[i];
        // A pixel with alpha 0 has no colour to recover and would divide by zero, so it counts as
        // black. Otherwise 64 under alpha 128 becomes 64 * 255 / 128 = 127, and a channel larger
        // than its alpha is held at 255.
        const uint32_t pa = p >> 24;
        // Back to straight colour, transformed, then premultiplied by the new alpha.
        auto straight = [&](int shift) { return pa ? uint8_t(std::min<uint32_t>(255, ((p >> shift) & 0xFF) * 255 / pa)) : uint8_t(0); };
        rgba c{straight(16), straight(8), straight(0), 255};
        swfRenderingContext::applyCxform(&c, t);
        to[i] = a << 24 | (uint32_t(c.red) * a / 255) << 16 | (uint32_t(c.green) * a / 255) << 8 |
                uint32_t(c.blue) * a / 255;
    }
    transformed = std::move(copy);
    under = t;
    return transformed.get();
}

namespace {
// Lets the decoded images hang on the bitmap's own record, so all shapes that use the bitmap share
// them.
struct bitmapImageCache : renderCache {
    std::shared_ptr<bitmapImages> images;
};
} // namespace

// Finds or builds the images of a bitmap. Null means it cannot be drawn; nothing is stored in that
// case, so the next call tries again.
std::shared_ptr<bitmapImages> swfQuartzRenderingContext::imagesOf(tagDefineBits* bitmap) {
    if (!bitmap) return nullptr;
    // The record is handed out as const, but its image slot has to be filled here.
    auto& record = const_cast<bitmapRecord&>(bitmap->record());
    // The cast also yields null for a cache of some other type, which is then replaced below.
    if (auto* kept = dynamic_cast<bitmapImageCache*>(record.image.get())) return kept->images;
    const uint8_t* pixels = bitmap->pixels();
    auto images = std::make_shared<bitmapImages>();
    if (isPngBitmap(*bitmap)) {
        // The pixel block holds a PNG file.
        std::vector<uint32_t> words;
        int w = 0, h = 0;
        if (!decodePngBitmap(*bitmap, words, w, h)) return nullptr;
        images->original = std::make_shared<plat::CanvasImage>(w, h);
        std::memcpy(images->original->pixels(), words.data(), words.size() * 4);
    } else {
        // Otherwise only the 32-bit layout is drawn.
        if ((bitmap->formatCode() & 7) != 5) return nullptr;
        const int w = int(bitmap->width()), h = int(bitmap->height());
        // Rows may be longer than the pixels they hold but not shorter, or the copy below would
        // read beyond them.
        if (!pixels || w <= 0 || h <= 0 || bitmap->rowBytes() < w * 4) return nullptr;
        images->original = std::make_shared<plat::CanvasImage>(w, h);
        // Copies row by row because the source may be padded: at width 3 and 16 bytes a row, 12
        // bytes are copied and 4 skipped.
        for (int y = 0; y < h; ++y)
            std::memcpy(images->original->pixels() + size_t(y) * w, pixels + size_t(y) * bitmap->rowBytes(),
                        size_t(w) * 4);
    }
    auto kept = std::make_unique<bitmapImageCache>();
    // Ownership is shared between the record and each operation that draws the bitmap, so the
    // images last as long as either needs them.
    kept->images = images;
    record.image = std::move(kept);
    return images;
}

// ---- caches ----

int32_t swfObjectQuartzContextCacheWrapper::add(const operation& op) {
    operations.push_back(op);
    lastIndex = int32_t(operations.size()) - 1;
    return lastIndex;
}

// Paints the recorded operations under the given colour transform. The operations themselves are
// left unchanged, so the cache can be replayed any number of times.
void swfObjectQuartzContextCacheWrapper::replay(plat::Canvas& canvas, const cxform& colour, bool flat) {
    if (lastIndex < 0) return;
    // Flat drawing uses the override colour, opaque black, for everything. The override is cleared
    // at the end and so lasts for one replay.
    if (flat) {
        overrideColour[0] = overrideColour[1] = overrideColour[2] = 0;
        overrideColour[3] = 1;
        overrideSet = 1;
    }
    canvas.setRoundCapsAndJoins();
    canvas.setLineWidth(1);
    for (const operation& op : operations) {
        if (op.path < 0) continue;
        // Each operation gets its own saved state, because a bitmap fill sets a clip and a matrix
        // that must not reach the next one.
        canvas.save();
        if (overrideSet) {
            canvas.setColor(overrideColour[0], overrideColour[1], overrideColour[2], overrideColour[3]);
        } else if (op.kind != opBitmapFill) {
            // Works on a copy, since the recorded colour must stay untransformed for later
            // replays.
            rgba c = op.colour;
            swfRenderingContext::applyCxform(&c, colour);
            canvas.setColor(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
        }
        if (op.kind == opStroke) {
            // With an override in force strokes keep the width of 1 set before the loop.
            if (!overrideSet) canvas.setLineWidth(op.width);
            replayPath(canvas, op.path, [](plat::Canvas& c, void*) { c.stroke(); }, nullptr);
        } else if (op.kind == opFill || overrideSet) {
            // Under an override a bitmap fill also lands here, and its outline is filled with the
            // flat colour instead of the image.
            replayPath(canvas, op.path, [](plat::Canvas& c, void*) { c.fillEvenOdd(); }, nullptr);
        } else {
            // Carries the operation and its tinted image through the callback's untyped pointer.
            // It lives on the stack, which is enough because replayPath runs the callback before
            // it returns.
            struct bitmapDraw {
                const operation* op;
                const plat::CanvasImage* image;
            } draw{&op, op.image ? op.image->imageFor(colour) : nullptr};
            replayPath(
                canvas, op.path,
                [](plat::Canvas& c, void* user) {
                    auto* d = static_cast<bitmapDraw*>(user);
                    // The clip has to come before the matrix: the path is in shape coordinates,
                    // while the matrix maps image coordinates into them.
                    c.clipEvenOdd();
                    const double* t = d->op->transform;
                    c.concat(t[0], t[1], t[2], t[3], t[4], t[5]);
                    if (d->image) c.drawImage(*d->image);
                },
                &draw);
        }
        canvas.restore();
    }
    overrideSet = 0;
}

// Points go to the newest path, so newPath must come first; without a path they are dropped.
void swfObjectCGPathCacheWrapper::moveTo(double x, double y) {
    if (!paths_.empty()) paths_.back().moveTo(x, y);
}
void swfObjectCGPathCacheWrapper::lineTo(double x, double y) {
    if (!paths_.empty()) paths_.back().lineTo(x, y);
}
void swfObjectCGPathCacheWrapper::curveTo(double a, double b, double c, double d, double x, double y) {
    if (!paths_.empty()) paths_.back().curveTo(a, b, c, d, x, y);
}
// Paths are only ever appended here, so an index handed out stays valid for the operations that
// hold it.
int32_t swfObjectCGPathCacheWrapper::newPath() {
    paths_.emplace_back();
    return int32_t(paths_.size()) - 1;
}
void swfObjectCGPathCacheWrapper::replayPath(plat::Canvas& canvas, int32_t path, replayCallback callback,
                                             void* user) {
    if (path < 0 || size_t(path) >= paths_.size()) return;
    canvas.newPath();
    canvas.appendPath(paths_[size_t(path)]);
    callback(canvas, user);
}

// Stores a path as one kind byte per segment (1 move, 2 line, 3 curve) and a flat run of integers.
// Fractions are cut off toward zero: 10.7 becomes 10.
void swfObjectQuartzCacheWrapper::moveTo(double x, double y) {
    if (paths_.empty()) return;
    paths_.back().kinds.push_back(1);
    paths_.back().points.insert(paths_.back().points.end(), {int32_t(x), int32_t(y)});
}
void swfObjectQuartzCacheWrapper::lineTo(double x, double y) {
    if (paths_.empty()) return;
    paths_.back().kinds.push_back(2);
    paths_.back().points.insert(paths_.back().points.end(), {int32_t(x), int32_t(y)});
}
void swfObjectQuartzCacheWrapper::curveTo(double a, double b, double c, double d, double x, double y) {
    if (paths_.empty()) return;
    paths_.back().kinds.push_back(3);
    paths_.back().points.insert(paths_.back().points.end(),
                                {int32_t(a), int32_t(b), int32_t(c), int32_t(d), int32_t(x), int32_t(y)});
}
int32_t swfObjectQuartzCacheWrapper::newPath() {
    paths_.emplace_back();
    return int32_t(paths_.size()) - 1;
}
void swfObjectQuartzCacheWrapper::replayPath(plat::Canvas& canvas, int32_t index, replayCallback callback,
                                             void* user) {
    if (index < 0 || size_t(index) >= paths_.size()) return;
    // Rebuilds the path on each replay. A move or line takes two integers and a curve six, so
    // kinds 1, 2, 3 use up 10 in all; the counts must match what the three methods above store.
    const path& p = paths_[size_t(index)];
    plat::VectorPath v;
    size_t at = 0;
    for (uint8_t k : p.kinds) {
        const int32_t* q = p.points.data() + at;
        if (k == 1) v.moveTo(q[0], q[1]), at += 2;
        else if (k == 2) v.lineTo(q[0], q[1]), at += 2;
        else v.curveTo(q[0], q[1], q[2], q[3], q[4], q[5]), at += 6;
    }
    canvas.newPath();
    canvas.appendPath(v);
    callback(canvas, user);
}

// ---- the context ----

swfQuartzRenderingContext* swfQuartzRenderingContext::create() { return new swfQuartzRenderingContext(); }

swfQuartzRenderingContext::~swfQuartzRenderingContext() = default;

// Both kinds hold the same operations and differ only in how they keep paths: ready-built ones
// with full precision, or integer points rebuilt at each replay.
std::unique_ptr<swfObjectQuartzContextCacheWrapper> swfQuartzRenderingContext::makeCache(uint16_t systemVersion) {
    if (systemVersion > 0x101F) return std::make_unique<swfObjectCGPathCacheWrapper>();
    return std::make_unique<swfObjectQuartzCacheWrapper>();
}

int swfQuartzRenderingContext::attachPixels(uint32_t* pixels, int16_t width, int16_t height, int32_t rowBytes) {
    // The old canvas and any open frame are given up first, so a failure leaves the context with
    // no canvas and a depth of 0.
    canvas_.reset();
    depth_ = width_ = height_ = 0;
    inFrame = 0;
    auto c = std::make_unique<plat::Canvas>(pixels, width, height, rowBytes);
    if (!c->ok()) return error = 4;
    canvas_ = std::move(c);
    depth_ = 32;
    width_ = width;
    height_ = height;
    return error = 0;
}

int swfQuartzRenderingContext::attachGWorld(plat::GraphicsPort* world, int16_t width, int16_t height, int16_t,
                                            int16_t, int16_t, int16_t) {
    if (!world || world->depth() != 32) {
        canvas_.reset();
        depth_ = width_ = height_ = 0;
        return error = 4;
    }
    plat::Surface& s = world->surface();
    if (width > s.width() || height > s.height()) return error = 4;
    return attachPixels(reinterpret_cast<uint32_t*>(s.data()), width, height, int32_t(s.rowBytes() & 0x7FFF));
}

int swfQuartzRenderingContext::attachWindow(void* window, int16_t, int16_t, int16_t, int16_t) {
    auto* port = static_cast<plat::GraphicsPort*>(window);
    // The return value is 1 whether or not the window could be attached; error holds the outcome.
    if (!port) {
        error = 4;
        return 1;
    }
    const plat::Rect r = port->area();
    attachGWorld(port, int16_t(r.width()), int16_t(r.height()), 0, 0, int16_t(r.width()), int16_t(r.height()));
    return 1;
}

void swfQuartzRenderingContext::detach() {
    canvas_.reset();
    depth_ = width_ = height_ = 0;
    inFrame = 0;
}

void* swfQuartzRenderingContext::beginFrame(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, int16_t antialias) {
    // A second call before endFrame is refused, which keeps the save below paired with the single
    // restore there.
    if (!canvas_ || inFrame) return nullptr;
    canvas_->save();
    // An empty extent would divide by zero, so its scale is 1.
    const double sx = xmax != xmin ? double(width_) / double(xmax - xmin) : 1;
    const double sy = ymax != ymin ? double(height_) / double(ymax - ymin) : 1;
    canvas_->concat(sx, 0, 0, sy, -xmin * sx, -ymin * sy);
    // Turns the y axis over. The offset is in movie units, so this has to follow the scale. For a
    // frame from 0,0 to 11000,8000 on 550 by 400 pixels the scale is 0.05, and movie y 0 goes to
    // 8000 * 0.05 = 400.
    canvas_->concat(1, 0, 0, -1, 0, double(ymax - ymin));
    canvas_->setAntialias(antialias != 0);
    return swfRenderingContext::beginFrame(xmin, ymin, xmax, ymax, antialias);
}

int swfQuartzRenderingContext::endFrame() {
    // The base class decides whether the frame ends; on a non-zero result the saved state is left
    // alone.
    const int r = swfRenderingContext::endFrame();
    if (r == 0 && canvas_) {
        canvas_->restore();
        canvas_->flush();
    }
    return r;
}

void swfQuartzRenderingContext::concatMatrix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty) {
    // The four factors are 16.16 fixed point, so 0x18000 is 1.5, while the offsets are whole units
    // and are not divided.
    if (canvas_) canvas_->concat(a / 65536.0, b / 65536.0, c / 65536.0, d / 65536.0, tx, ty);
}

void swfQuartzRenderingContext::concatFloatMatrix(float a, float b, float c, float d, float tx, float ty) {
    if (canvas_) canvas_->concat(a, b, c, d, tx, ty);
}

void swfQuartzRenderingContext::windowToMovie(int32_t* x, int32_t* y) {
    if (!canvas_ || !x || !y) return;
    const double px = *x, py = double(height_) - *y;
    double m[6];
    canvas_->transform(m);
    *x = int32_t(m[0] * px + m[2] * py + m[4]);
    *y = int32_t(m[1] * px + m[3] * py + m[5]);
}

void swfQuartzRenderingContext::pushState() {
    if (canvas_) canvas_->save();
}
void swfQuartzRenderingContext::popState() {
    if (canvas_) canvas_->restore();
}
void swfQuartzRenderingContext::flush() {
    if (canvas_) canvas_->flush();
}

void swfQuartzRenderingContext::setColor(rgba c) {
    applyCxform(&c, colour);
    if (canvas_) canvas_->setColor(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

void swfQuartzRenderingContext::beginDisplayList() {
    // A background with alpha 0 means there is nothing to paint.
    if (!canvas_ || !list || list->background.alpha == 0) return;
    const player* p = list->owner();
    if (!p || !p->definition()) return;
    const rect& f = p->definition()->frameRect;
    // Saving the state keeps the background's colour from carrying over to what is drawn next.
    canvas_->save();
    setColor(list->background);
    canvas_->fillRect(f.xmin, f.ymin, f.xmax - f.xmin, f.ymax - f.ymin);
    canvas_->restore();
}

void swfQuartzRenderingContext::endDisplayList() { flush(); }

// Draws one item from its character's cache, recording that cache first if need be. Outline mode
// goes straight to the base class and neither uses nor makes a cache.
int swfQuartzRenderingContext::drawEntry(const displayItem& entry) {
    if (flags & flagOutline) return swfRenderingContext::drawEntry(entry);
    tagObject* character = entry.character;
    // Other kinds draw nothing here and still count as success.
    if (!character || (entry.kind != itemShape && entry.kind != itemText)) return 0;
    const cxform composed = composeEntryCxform(entry, list);
    auto* cache = dynamic_cast<swfObjectQuartzContextCacheWrapper*>(character->cache());
    if (!cache) {
        character->dropCache();
        auto made = makeCache(wkxSystemVersion());
        colour = composed;
        // drawShape reads these two: where to record, and which item's timeline supplies bitmaps
        // and colour tables. They must be cleared again before any return, since the cache and the
        // item may not outlive this call.
        recording_ = made.get();
        drawing_ = &entry;
        const int r = swfRenderingContext::drawEntry(entry);
        recording_ = nullptr;
        drawing_ = nullptr;
        // A failed recording is thrown away with its cache, so the next drawing starts afresh.
        if (r != 0) return r;
        cache = made.get();
        character->setCache(std::move(made));
    }
    // Replay happens on the first drawing too, as recording alone puts nothing on the canvas.
    if (canvas_) cache->replay(*canvas_, composed, flatMode(flags));
    return 0;
}

void swfQuartzRenderingContext::drawShapeOutline(const uint8_t* edges) {
    if (!canvas_ || !edges) return;
    canvas_->save();
    canvas_->setLineWidth(10);
    canvas_->setColor(0, 0, 0, 1);
    canvas_->newPath();
    int32_t x = 0, y = 0;
    // A record whose two low bits are 0 ends the list.
    for (const uint8_t* r = edges; (u16(r) & 3) != 0; r += shapeRecordSize(r)) {
        const uint16_t kind = u16(r);
        if ((kind & 3) == shapeStraight) {
            x += s32(r + 4);
            y += s32(r + 8);
            canvas_->lineTo(x, y);
        } else if ((kind & 3) == shapeCurve) {
            // The end point is relative to the control point, not to the pen. From 100,100 with
            // offsets 20,0 and 0,20 the control point is 120,100 and the end 120,120.
            const contourPoint p[3] = {{x, y}, {x + s32(r + 4), y + s32(r + 8)},
                                       {x + s32(r + 4) + s32(r + 12), y + s32(r + 8) + s32(r + 16)}};
            contourPoint out[8];
            flattenQuadratic(p, out, 8);
            for (const contourPoint& q : out) canvas_->lineTo(q.x, q.y);
            x = p[2].x;
            y = p[2].y;
        } else if (kind & styleMoveTo) {
            // A move ends the current contour, so what has been gathered is stroked before the new
            // path begins.
            if (canvas_->hasPath()) canvas_->stroke();
            canvas_->newPath();
            x = s32(r + 4);
            y = s32(r + 8);
            canvas_->moveTo(x, y);
        }
    }
    if (canvas_->hasPath()) canvas_->stroke();
    canvas_->restore();
}

namespace {


struct emitTarget {
    swfObjectQuartzContextCacheWrapper* cache;
};

// Passes the builder's contours on to the newest path of the cache.
void emitPoint(int kind, const contourPoint* p, void* user) {
    auto* t = static_cast<emitTarget*>(user);
    if (kind == contourMove) t->cache->moveTo(p->x, p->y);
    else if (kind == contourLine) t->cache->lineTo(p->x, p->y);
}

} // namespace

// Turns shape records into fill and stroke operations, section by section. Within a section the
// fills come first, so its lines are painted on top of them.
void swfQuartzRenderingContext::drawShape(const rect&, const uint8_t* edges, const uint8_t* fillStyles,
                                          const uint8_t* lineStyles) {
    if (!edges) return;
    // Drawn outside a recording (a direct call): into a cache of its own, replayed at once.
    std::unique_ptr<swfObjectQuartzContextCacheWrapper> own;
    swfObjectQuartzContextCacheWrapper* cache = recording_;
    if (!cache) {
        own = makeCache(wkxSystemVersion());
        cache = own.get();
    }
    // In a direct call there is no item, hence no movie: fills then use neither a colour table nor
    // bitmaps.
    const movie* owner = drawing_ ? drawing_->owner : nullptr;
    const movieDef* def = owner ? owner->definition() : nullptr;
    // Solid fills are looked up in the nearest colour table along the chain
    // of movies, unless the pass says not to.
    const xtagColorXTable* table = nullptr;
    if (!(flags & flagNoColorTable))
        for (const movie* m = owner; m && !table; m = m->parentMovie())
            if (m->definition()) table = m->definition()->colorTable();

    const uint8_t* section = edges;
    int32_t penX = 0, penY = 0;
    while ((u16(section) & 3) != 0) {
        const uint8_t* fills = fillStyles;
        const uint8_t* lines = lineStyles;
        // A later section brings its own style tables, at offsets counted from the section's first
        // byte. The first one uses the tables passed in.
        if (section != edges && startsShapeSection(section)) {
            fills = section + u16(section + 18);
            lines = u16(section + 20) ? section + u16(section + 20) : nullptr;
        }
        const uint16_t fillCount = fills ? u16(fills) : 0;
        // Fills and lines each walk the whole section, so both need the pen position at which it
        // begins.
        const int32_t startX = penX, startY = penY;
        auto sectionEnd = [&](const uint8_t* r) { return endsShapeSection(section, r); };

        // Goes from the highest style down, so where fills overlap the lower-numbered one is
        // painted last.
        for (int s = fillCount ? fillCount : 1; s >= 1; --s) {
            uint8_t buffer[4096];
            contourBuilder builder;
            contourBuilderInit(&builder, buffer, sizeof buffer);
            addFillEdges(&builder, section, startX, startY, s, 0);
            // Only styles that yield a closed contour and exist in the table are recorded.
            if (builder.closed && s <= fillCount) {
                // The table is a count followed by 16-bit offsets from its start. Styles count
                // from 1, so the offset of style 3 is at byte 6.
                const uint8_t* style = fills + u16(fills + 2 * s);
                swfObjectQuartzContextCacheWrapper::operation op;
                op.colour = rgba{255, 0, 0, 0}; // what a fill the renderer cannot draw shows
                // Getting the same pointer back means that the style is not replaced.
                const uint8_t* replaced = table ? table->find(style) : style;
                const uint8_t type = style[0];
                if (replaced != style) {
                    // The table's record: its type, then a colour for a solid
                    // one; its gradients and images are not drawn here.
                    if (replaced[0] == xtagColorXTable::fillSolid) op.colour = colourAt(replaced + 1);
                } else if (type == 0x00) {
                    // A solid fill has its colour at byte 4.
                    op.colour = colourAt(style + 4);
                } else if (type == 0x10 && u16(style + 28) > 0) {
                    // A linear gradient is drawn flat, in the single colour at byte 31, provided
                    // its count at byte 28 is not 0.
                    op.colour = colourAt(style + 31);
                } else if ((type == 0x40 || type == 0x41) && def) {
                    auto* bitmap = dynamic_cast<tagDefineBits*>(def->findCharacter(u16(style + 4)));
                    // When the character is missing, is no bitmap or cannot be decoded, the
                    // operation keeps the placeholder colour.
                    if (auto images = imagesOf(bitmap)) {
                        op.kind = swfObjectQuartzContextCacheWrapper::opBitmapFill;
                        op.image = std::move(images);
                        // The image's flip, then the style's matrix.
                        const double a = s32(style + 8) / 65536.0, b = s32(style + 12) / 65536.0;
                        const double c = s32(style + 16) / 65536.0, d = s32(style + 20) / 65536.0;
                        const double tx = s32(style + 24), ty = s32(style + 28);
                        const double h = op.image->original->height();
                        // Image row y is first turned into h - y, which negates c and d and adds c
                        // * h and d * h to the offsets. With d = 20, h = 50 and ty = 100 the last
                        // offset is 1100, so y 50 lands on 100 and y 0 on 1100.
                        op.transform[0] = a;
                        op.transform[1] = b;
                        op.transform[2] = -c;
                        op.transform[3] = -d;
                        op.transform[4] = c * h + tx;
                        op.transform[5] = d * h + ty;
                    }
                }
                // The path has to exist before the contours are emitted, because points go to the
                // newest one.
                op.path = cache->newPath();
                emitTarget target{cache};
                contourEmit(&builder, emitPoint, &target);
                cache->add(op);
            }
            // Runs for each style, closed or not, before the stack buffer goes out of scope.
            contourBuilderFree(&builder);
        }

        // The section's lines, from its start point.
        int32_t x = startX, y = startY;
        int lineStyle = 0;
        const uint8_t* r = section;
        bool stroking = false;
        for (; !sectionEnd(r); r += shapeRecordSize(r)) {
            const uint16_t kind = u16(r);
            if ((kind & 3) == shapeStyle) {
                if (kind & styleMoveTo) x = s32(r + 4), y = s32(r + 8);
                // New styles in mid-section replace the line table; those of the section's first
                // record were taken above.
                if (r != section && (kind & styleNewStyles) && u16(r + 2) >= 24)
                    lines = u16(r + 20) ? r + u16(r + 20) : nullptr;
                // A record that neither moves the pen nor sets the line style, such as a change of
                // fill, leaves the current stroke unbroken.
                if (!(kind & (styleMoveTo | styleLine))) continue;
                // A move alone keeps the line style but still starts a new path below.
                if (kind & styleLine) lineStyle = u16(r + 16);
                stroking = false;
                // Style 0, or one beyond the table, draws no line; the pen is still followed.
                if (lineStyle && lines && lineStyle <= u16(lines)) {
                    // After the 2-byte count each style takes 6 bytes, a width and then a colour,
                    // so style 3 starts at byte 14.
                    const uint8_t* ls = lines + 2 + 6 * (lineStyle - 1);
                    swfObjectQuartzContextCacheWrapper::operation op;
                    op.kind = swfObjectQuartzContextCacheWrapper::opStroke;
                    op.colour = colourAt(ls + 2);
                    // Widths under 20 are drawn as 10: 0 and 19 both give 10, while 20 stays 20.
                    op.width = u16(ls) < 20 ? 10.f : float(u16(ls));
                    op.path = cache->newPath();
                    cache->moveTo(x, y);
                    // The operation refers to its path by index, so it can be added now and the
                    // path filled by the records that follow.
                    cache->add(op);
                    stroking = true;
                }
            } else if ((kind & 3) == shapeStraight) {
                x += s32(r + 4);
                y += s32(r + 8);
                if (stroking) cache->lineTo(x, y);
            } else {
                const contourPoint p[3] = {{x, y}, {x + s32(r + 4), y + s32(r + 8)},
                                           {x + s32(r + 4) + s32(r + 12), y + s32(r + 8) + s32(r + 16)}};
                if (stroking) {
                    contourPoint out[8];
                    flattenQuadratic(p, out, 8);
                    for (const contourPoint& q : out) cache->lineTo(q.x, q.y);
                }
                // The pen moves even when no line is drawn, as later records are relative to it.
                x = p[2].x;
                y = p[2].y;
            }
        }
        // The next section starts where this one's pen stopped.
        penX = x;
        penY = y;
        section = r;
    }
    // Only a direct call is painted here; a recording is replayed by drawEntry.
    if (own && canvas_) own->replay(*canvas_, colour, flatMode(flags));
}

} // namespace swf
