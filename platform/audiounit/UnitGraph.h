#pragma once
// A graph of audio units: nodes made from descriptions (the units are made
// when the graph opens), a list of connections that Update applies to the
// units at once, the lifecycle open, initialise, start, stop, uninitialise,
// close, and the render notifications of its head node (the first output
// unit, type 'auou'), whose output pulls the whole graph.
//
// Nodes are numbered in the order they are made from 0 on, so the nth
// description given is node n. The CPU load is the time the last slice
// took to render over the time it lasts.

#include "platform/audiounit/UnitRegistry.h"

#include <atomic>
#include <memory>
#include <vector>

namespace plat {

using UnitNode = int32_t;

inline constexpr uint32_t kUnitTypeOutput = unitCode("auou");

class UnitGraph {
  public:
    UnitGraph();
    ~UnitGraph();
    UnitGraph(const UnitGraph&) = delete;
    UnitGraph& operator=(const UnitGraph&) = delete;

    UnitStatus newNode(const UnitDescription& description, UnitNode& outNode);
    UnitStatus removeNode(UnitNode node);
    uint32_t nodeCount() const { return uint32_t(mNodes.size()); }
    UnitStatus indNode(uint32_t index, UnitNode& outNode) const;
    // The node's description and unit (null before the graph is open).
    UnitStatus nodeInfo(UnitNode node, UnitDescription* outDescription,
                        UnitBase** outUnit) const;

    UnitStatus connectNodeInput(UnitNode source, uint32_t sourceOutput, UnitNode destination,
                                uint32_t destinationInput);
    UnitStatus disconnectNodeInput(UnitNode destination, uint32_t destinationInput);
    UnitStatus clearConnections();
    uint32_t connectionCount() const { return uint32_t(mConnections.size()); }
    UnitStatus connectionInfo(uint32_t index, UnitNode& outSource, uint32_t& outSourceOutput,
                              UnitNode& outDestination, uint32_t& outDestinationInput) const;
    // Applies the connection list to the units now (when the graph is open).
    UnitStatus update(bool* outIsUpdated);

    UnitStatus open();
    UnitStatus close();
    UnitStatus initialize();
    UnitStatus uninitialize();
    UnitStatus start();
    UnitStatus stop();
    bool isOpen() const { return mOpen; }
    bool isInitialized() const { return mInitialized; }
    bool isRunning() const { return mRunning; }

    UnitStatus addRenderNotify(UnitRenderProc proc, void* refCon);
    UnitStatus removeRenderNotify(UnitRenderProc proc, void* refCon);
    float cpuLoad() const { return mCPULoad.load(std::memory_order_relaxed); }

  private:
    struct Node {
        UnitNode id;
        UnitDescription description;
        std::unique_ptr<UnitBase> unit;
    };
    struct Connection {
        UnitNode source;
        uint32_t sourceOutput;
        UnitNode destination;
        uint32_t destinationInput;
    };
    struct Notify {
        UnitRenderProc proc;
        void* refCon;
        bool operator==(const Notify&) const = default;
    };
    using Notifies = std::vector<Notify>;

    const Node* find(UnitNode node) const;
    Node* head();
    static UnitStatus headNotify(void* refCon, uint32_t& flags, const UnitTimeStamp& stamp,
                                 uint32_t bus, uint32_t frames, UnitBufferList& io);

    std::vector<Node> mNodes;
    UnitNode mNextNode = 0;
    std::vector<Connection> mConnections;
    std::vector<Connection> mApplied;
    bool mOpen = false, mInitialized = false, mRunning = false;
    UnitBase* mHeadUnit = nullptr;
    std::atomic<std::shared_ptr<const Notifies>> mNotifies;
    uint64_t mSliceStart = 0; // render thread only
    std::atomic<float> mCPULoad{0.f};
};

} // namespace plat
