// Re-sorting the object list by depth: back objects first, then objects
// already placed, then the plain and the layered objects merged in by
// their bottom edges.

#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <vector>

namespace {

// Ascending by bottom edge, then by left edge, equal objects keeping their
// order; objects that stay at the front go to the end.
void sortByBase(std::vector<vObject*>& list) {
    std::stable_sort(list.begin(), list.end(), [](const vObject* a, const vObject* b) {
        const bool af = a->flags & kvoFront, bf = b->flags & kvoFront;
        if (af != bf) return bf;
        if (af) return false;
        if (a->bounds.bottom != b->bounds.bottom) return a->bounds.bottom < b->bounds.bottom;
        return a->bounds.left < b->bounds.left;
    });
}

// May x go before r? When it lies wholly above r, or r's placement bits
// allow it.
bool mayGoBefore(const vObject* x, const vObject* r) {
    if (x->bounds.bottom <= r->bounds.top) return true;
    if ((r->flags & kvoMergeLeft) && x->bounds.left < r->bounds.left) return false;
    if ((r->flags & kvoMergeRight) && x->bounds.right > r->bounds.right) return false;
    if ((r->flags & kvoMergeTop) && x->bounds.top < r->bounds.top) return false;
    return true;
}

void mergeSorted(std::vector<vObject*>& out, size_t searchFrom, const std::vector<vObject*>& in) {
    size_t from = searchFrom;
    for (vObject* x : in) {
        if (x->flags & kvoFront) {
            out.push_back(x);
            from = out.size() - 1;
            continue;
        }
        size_t at = out.size();
        for (size_t i = std::min(from, out.size()); i < out.size(); ++i) {
            const vObject* r = out[i];
            if (r->flags & kvoFront) {
                at = i;
                break;
            }
            const bool below =
                r->bounds.bottom > x->bounds.bottom ||
                (r->bounds.bottom == x->bounds.bottom && r->bounds.left > x->bounds.left);
            if (below && mayGoBefore(x, r)) {
                at = i;
                break;
            }
        }
        out.insert(out.begin() + std::ptrdiff_t(at), x);
        from = at;
    }
}

} // namespace

void vdSortObjects() {
    vdState* s = vdGetState();
    if (!s || !s->firstObject) return;
    s->resortPending = 0;
    std::vector<vObject*> back, placed, layered, plain;
    // The front sentinel stays last whatever the others hold.
    for (vObject* o = s->firstObject->next; o && o != s->lastObject; o = o->next) {
        if (o->flags & kvoBack) {
            back.push_back(o);
        } else if (o->flags & kvoDepthPlaced) {
            placed.push_back(o);
        } else if (o->flags & kvoLayerMask) {
            layered.push_back(o);
        } else {
            if (!(o->flags & kvoFront)) o->flags |= kvoDepthPlaced;
            plain.push_back(o);
        }
    }
    std::vector<vObject*> list = back;
    list.insert(list.end(), placed.begin(), placed.end());
    sortByBase(plain);
    sortByBase(layered);
    mergeSorted(list, back.size(), plain);
    mergeSorted(list, back.size(), layered);
    list.push_back(s->lastObject);

    vObject* prev = s->firstObject;
    for (vObject* o : list) {
        prev->next = o;
        o->prev = prev;
        prev = o;
    }
    prev->next = nullptr;
}
