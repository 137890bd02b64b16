/*
 * Edits to nodes and connections go into lists first, and update() brings the units in line by
 * comparing the wanted connections in mConnections with those in mApplied. open() makes the units
 * and hooks headNotify onto the first output unit, initialize() applies the connections and
 * readies the units, and start() sets that head unit going; close() undoes these steps in reverse.
 * While rendering, the head calls headNotify, which passes the call on to the graph's own
 * notifications and measures the load. The notification list is replaced as a whole, so a render
 * keeps the list it loaded.
 */
#include "platform/audiounit/UnitGraph.h"

#include <algorithm>
#include <chrono>

namespace plat {

namespace {

// The steady clock never steps back, so the difference of two readings cannot wrap below zero.
uint64_t nowNanoseconds() {
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

} // namespace

UnitGraph::UnitGraph() : mNotifies(std::make_shared<const Notifies>()) {}

UnitGraph::~UnitGraph() {
    close();
}

const UnitGraph::Node* UnitGraph::find(UnitNode node) const {
    auto it = std::find_if(mNodes.begin(), mNodes.end(), [&](const Node& n) { return n.id == node; });
    return it == mNodes.end() ? nullptr : &*it;
}

// Picks the earliest made output node when there are several; null when there is none.
UnitGraph::Node* UnitGraph::head() {
    for (Node& n : mNodes)
        if (n.description.type == kUnitTypeOutput) return &n;
    return nullptr;
}

// On an open graph the unit is made at once. The number is used up and outNode written only after
// that succeeded, so a failure leaves the graph as it was.
UnitStatus UnitGraph::newNode(const UnitDescription& description, UnitNode& outNode) {
    Node node{mNextNode, description, nullptr};
    if (mOpen) {
        node.unit = openUnit(description);
        if (!node.unit) return kUnitErrInvalidUnit;
    }
    mNodes.push_back(std::move(node));
    outNode = mNextNode++;
    return kUnitOK;
}

UnitStatus UnitGraph::removeNode(UnitNode node) {
    auto it = std::find_if(mNodes.begin(), mNodes.end(), [&](const Node& n) { return n.id == node; });
    if (it == mNodes.end()) return kUnitParam;
    if (mRunning && it->unit.get() == mHeadUnit) return kUnitErrCannotDoNow;
    // The node stays in mNodes until update() has run, because update() looks up both ends there.
    // The units it fed are told to let go of it before the erase below destroys its unit.
    std::erase_if(mConnections, [&](const Connection& c) {
        return c.source == node || c.destination == node;
    });
    if (UnitStatus s = update(nullptr)) return s;
    if (it->unit.get() == mHeadUnit) {
        mHeadUnit->removeRenderNotify(headNotify, this);
        mHeadUnit = nullptr;
    }
    mNodes.erase(it);
    return kUnitOK;
}

UnitStatus UnitGraph::indNode(uint32_t index, UnitNode& outNode) const {
    if (index >= mNodes.size()) return kUnitParam;
    outNode = mNodes[index].id;
    return kUnitOK;
}

UnitStatus UnitGraph::nodeInfo(UnitNode node, UnitDescription* outDescription,
                               UnitBase** outUnit) const {
    const Node* n = find(node);
    if (!n) return kUnitParam;
    if (outDescription) *outDescription = n->description;
    // The graph keeps ownership: the pointer is good until the node is removed or the graph
    // closes.
    if (outUnit) *outUnit = n->unit.get();
    return kUnitOK;
}

UnitStatus UnitGraph::connectNodeInput(UnitNode source, uint32_t sourceOutput,
                                       UnitNode destination, uint32_t destinationInput) {
    if (!find(source) || !find(destination)) return kUnitParam;
    // An input has one source, so connecting 2 to an input that 1 feeds replaces the entry. Units
    // notice nothing before the next update().
    disconnectNodeInput(destination, destinationInput);
    mConnections.push_back({source, sourceOutput, destination, destinationInput});
    return kUnitOK;
}

UnitStatus UnitGraph::disconnectNodeInput(UnitNode destination, uint32_t destinationInput) {
    std::erase_if(mConnections, [&](const Connection& c) {
        return c.destination == destination && c.destinationInput == destinationInput;
    });
    return kUnitOK;
}

// The units stay linked until update(), which still finds the old links in mApplied.
UnitStatus UnitGraph::clearConnections() {
    mConnections.clear();
    return kUnitOK;
}

UnitStatus UnitGraph::connectionInfo(uint32_t index, UnitNode& outSource,
                                     uint32_t& outSourceOutput, UnitNode& outDestination,
                                     uint32_t& outDestinationInput) const {
    if (index >= mConnections.size()) return kUnitParam;
    const Connection& c = mConnections[index];
    outSource = c.source;
    outSourceOutput = c.sourceOutput;
    outDestination = c.destination;
    outDestinationInput = c.destinationInput;
    return kUnitOK;
}

UnitStatus UnitGraph::update(bool* outIsUpdated) {
    if (outIsUpdated) *outIsUpdated = true;
    if (!mOpen) return kUnitOK;
    auto same = [](const Connection& a, const Connection& b) {
        return a.source == b.source && a.sourceOutput == b.sourceOutput &&
               a.destination == b.destination && a.destinationInput == b.destinationInput;
    };
    // Inputs no longer fed first, then the new connections.
    for (const Connection& old : mApplied) {
        // Disconnecting must come first. If input 0 of a node changes from source 1 to source 2,
        // the old entry clears input 0 and the new one then fills it; the other way round, the
        // clearing would cut the new link.
        if (std::any_of(mConnections.begin(), mConnections.end(),
                        [&](const Connection& c) { return same(c, old); }))
            continue;
        const Node* dst = find(old.destination);
        if (!dst || !dst->unit) continue;
        // A source handle of 0 asks the unit to drop whatever feeds this input.
        const UnitConnection none{0, 0, old.destinationInput};
        dst->unit->setProperty(kUnitPropMakeConnection, kUnitScopeInput, old.destinationInput,
                               &none, sizeof none);
    }
    std::vector<Connection> applied;
    UnitStatus result = kUnitOK;
    for (const Connection& c : mConnections) {
        const Node* src = find(c.source);
        const Node* dst = find(c.destination);
        if (!src || !dst || !src->unit || !dst->unit) continue;
        const bool had = std::any_of(mApplied.begin(), mApplied.end(),
                                     [&](const Connection& a) { return same(a, c); });
        if (!had) {
            const UnitConnection link{src->unit->handle(), c.sourceOutput, c.destinationInput};
            const UnitStatus s = dst->unit->setProperty(kUnitPropMakeConnection, kUnitScopeInput,
                                                        c.destinationInput, &link, sizeof link);
            if (s) {
                // The first error is the one reported, but the remaining connections are still
                // tried. A refused one is left out of mApplied, so the next update() tries it
                // again.
                if (!result) result = s;
                continue;
            }
        }
        applied.push_back(c);
    }
    mApplied = std::move(applied);
    return result;
}

UnitStatus UnitGraph::open() {
    if (mOpen) return kUnitOK;
    for (Node& n : mNodes) {
        n.unit = openUnit(n.description);
        if (!n.unit) {
            // One unit that cannot be made undoes the whole opening, so an open graph has a unit
            // for each node.
            for (Node& m : mNodes) m.unit.reset();
            return kUnitErrInvalidUnit;
        }
    }
    mOpen = true;
    if (Node* h = head()) {
        mHeadUnit = h->unit.get();
        mHeadUnit->addRenderNotify(headNotify, this);
    }
    // A connection refused here is reported, yet the graph stays open.
    return update(nullptr);
}

UnitStatus UnitGraph::close() {
    if (!mOpen) return kUnitOK;
    stop();
    uninitialize();
    if (mHeadUnit) mHeadUnit->removeRenderNotify(headNotify, this);
    mHeadUnit = nullptr;
    // mConnections is kept, so a later open() links the new units the same way. mApplied must go,
    // or update() would take those links for already made.
    mApplied.clear();
    for (Node& n : mNodes) n.unit.reset();
    mOpen = false;
    return kUnitOK;
}

UnitStatus UnitGraph::initialize() {
    if (!mOpen) return kUnitErrUninitialized;
    if (mInitialized) return kUnitOK;
    // Connections are in place before the first unit initialises.
    if (UnitStatus s = update(nullptr)) return s;
    for (Node& n : mNodes)
        if (UnitStatus s = n.unit->initialize()) {
            // This also reaches units whose turn had not come, so uninitialize() must be harmless
            // on them.
            for (Node& m : mNodes) m.unit->uninitialize();
            return s;
        }
    mInitialized = true;
    return kUnitOK;
}

UnitStatus UnitGraph::uninitialize() {
    if (!mInitialized) return kUnitOK;
    stop();
    for (Node& n : mNodes) n.unit->uninitialize();
    mInitialized = false;
    return kUnitOK;
}

UnitStatus UnitGraph::start() {
    if (mRunning) return kUnitOK;
    if (!mInitialized) return kUnitErrUninitialized;
    if (!mHeadUnit) return kUnitNoObject;
    if (UnitStatus s = mHeadUnit->dispatch(kUnitSelectorStart)) return s;
    mRunning = true;
    return kUnitOK;
}

UnitStatus UnitGraph::stop() {
    if (!mRunning) return kUnitOK;
    // Cleared before the head is asked, so the graph counts as stopped even when the head answers
    // with an error.
    mRunning = false;
    return mHeadUnit ? mHeadUnit->dispatch(kUnitSelectorStop) : kUnitOK;
}

UnitStatus UnitGraph::addRenderNotify(UnitRenderProc proc, void* refCon) {
    if (!proc) return kUnitParam;
    // The render thread may be walking the current list, so the change is made on a copy that is
    // then swapped in. Load, copy and store are separate steps: two threads changing the list at
    // once could lose one change.
    auto next = std::make_shared<Notifies>(*mNotifies.load());
    next->push_back({proc, refCon});
    mNotifies.store(std::move(next));
    return kUnitOK;
}

UnitStatus UnitGraph::removeRenderNotify(UnitRenderProc proc, void* refCon) {
    auto next = std::make_shared<Notifies>(*mNotifies.load());
    auto it = std::find(next->begin(), next->end(), Notify{proc, refCon});
    // Takes out one entry, so a pair added twice needs two removals. A render that loaded the old
    // list may still call the proc once more, so refCon must outlast that render.
    if (it != next->end()) next->erase(it);
    mNotifies.store(std::move(next));
    return kUnitOK;
}

UnitStatus UnitGraph::headNotify(void* refCon, uint32_t& flags, const UnitTimeStamp& stamp,
                                 uint32_t bus, uint32_t frames, UnitBufferList& io) {
    auto* graph = static_cast<UnitGraph*>(refCon);
    // Read before the graph's own notifications run, so their time counts towards the load as
    // well.
    if (flags & kRenderPreRender) graph->mSliceStart = nowNanoseconds();
    const auto notifies = graph->mNotifies.load();
    for (const Notify& n : *notifies) n.proc(n.refCon, flags, stamp, bus, frames, io);
    if ((flags & kRenderPostRender) && frames && graph->mHeadUnit) {
        const double rate = graph->mHeadUnit->streamFormat(kUnitScopeOutput, 0).mSampleRate;
        // Time taken over time lasted: 512 frames at 44100 Hz last about 11.6 ms, so a slice that
        // took 2.9 ms gives a load of about 0.25. Zero frames are kept out above, as they would
        // divide by zero.
        const double took = double(nowNanoseconds() - graph->mSliceStart) * 1e-9;
        graph->mCPULoad.store(float(took / (frames / rate)), std::memory_order_relaxed);
    }
    return kUnitOK;
}

} // namespace plat
