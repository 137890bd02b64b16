#pragma once
// The base of every audio unit of the engine: scopes and elements with one
// stream format each, parameters by (id, scope, element), properties with
// their size checks and synchronous listeners, render notifications before
// and after each render, inputs fed by a connection or a render callback,
// and the selectors a unit answers beside them (start, stop, private ones).
//
// Every call answers a status (UnitStatus.h); nothing is thrown.
//
// Threads: properties, parameters and listeners are used from the
// application's threads; render() runs on the thread of the output that
// pulls the unit. Parameter values are atomic; the inputs and the render
// notifications are published as snapshots (RenderShared), so a render
// walks the list it found at its start and a change made meanwhile applies
// at the next pull.

#include "platform/audiounit/StreamFormat.h"
#include "platform/audiounit/UnitBuffers.h"
#include "platform/audiounit/UnitStatus.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

class UnitBase;

// A value the render thread reads while other threads may replace it. A
// render uses the one current at its start; a replaced one is kept until a
// writer, after its swap, finds no render of the unit running, or until
// this goes. So a render costs one plain load and no reference count.
// Writers, and readers outside a render, hold the owner's lock.
template <class T, class Deleter = std::default_delete<T>> class RenderShared {
  public:
    using Owned = std::unique_ptr<T, Deleter>;
    RenderShared() = default;
    explicit RenderShared(Owned first) : mCurrent(first.get()) {
        if (first) mKept.push_back(std::move(first));
    }
    RenderShared(const RenderShared&) = delete;
    RenderShared& operator=(const RenderShared&) = delete;

    T* get() const { return mCurrent.load(); }

    // Makes `next` current (null allowed). `rendering` is the owner's count
    // of renders running; it is read after the swap, so a render it misses
    // started late enough to see `next`.
    void publish(Owned next, const std::atomic<uint32_t>& rendering) {
        T* const now = next.get();
        mCurrent.store(now);
        if (next) mKept.push_back(std::move(next));
        if (rendering.load() == 0)
            std::erase_if(mKept, [now](const Owned& kept) { return kept.get() != now; });
    }

  private:
    std::atomic<T*> mCurrent{nullptr};
    std::vector<Owned> mKept; // the current one and those replaced while a render ran
};

// Scopes of a unit's elements.
inline constexpr uint32_t kUnitScopeGlobal = 0;
inline constexpr uint32_t kUnitScopeInput = 1;
inline constexpr uint32_t kUnitScopeOutput = 2;

// Properties every unit knows.
inline constexpr uint32_t kUnitPropMakeConnection = 1;      // UnitConnection, input scope
inline constexpr uint32_t kUnitPropStreamFormat = 8;        // StreamFormat (40 bytes)
inline constexpr uint32_t kUnitPropElementCount = 11;       // uint32_t
inline constexpr uint32_t kUnitPropMaxFramesPerSlice = 14;  // uint32_t, global
inline constexpr uint32_t kUnitPropSetRenderCallback = 23;  // UnitRenderCallback, input scope
inline constexpr uint32_t kUnitPropRenderQuality = 26;      // uint32_t, global
inline constexpr uint32_t kUnitPropInPlaceProcessing = 29;  // uint32_t, global

inline constexpr uint32_t kUnitDefaultMaxFramesPerSlice = 1156;
inline constexpr uint32_t kUnitRenderQualityMax = 127;

// Selectors beside the property and parameter calls.
inline constexpr int32_t kUnitSelectorStart = 0x0201;
inline constexpr int32_t kUnitSelectorStop = 0x0202;

// Every live unit has a process-wide number; connections name their source
// by it (0: none).
using UnitHandle = uint32_t;
UnitBase* unitForHandle(UnitHandle handle);

// An input fed by output `sourceOutput` of another unit.
struct UnitConnection {
    UnitHandle sourceUnit = 0; // 0 disconnects the input
    uint32_t sourceOutput = 0;
    uint32_t destInput = 0;
};
static_assert(sizeof(UnitConnection) == 12);

// What renders sound: a unit's input callback or a render notification.
using UnitRenderProc = UnitStatus (*)(void* refCon, uint32_t& actionFlags,
                                      const UnitTimeStamp& timeStamp, uint32_t bus,
                                      uint32_t frames, UnitBufferList& io);
struct UnitRenderCallback {
    UnitRenderProc proc = nullptr; // null removes the callback
    void* refCon = nullptr;
};

using UnitPropertyListener = void (*)(void* userData, UnitBase* unit, uint32_t id,
                                      uint32_t scope, uint32_t element);

// Units of a parameter's value.
inline constexpr uint32_t kParameterUnitGeneric = 0;
inline constexpr uint32_t kParameterUnitIndexed = 1;
inline constexpr uint32_t kParameterUnitBoolean = 2;
inline constexpr uint32_t kParameterUnitSampleFrames = 5;
inline constexpr uint32_t kParameterUnitLinearGain = 6;
inline constexpr uint32_t kParameterUnitPan = 18;
// Flags of a parameter.
inline constexpr uint32_t kParameterFlagGlobal = 1u << 0;
inline constexpr uint32_t kParameterFlagReadable = 1u << 30;
inline constexpr uint32_t kParameterFlagWritable = 1u << 31;

inline constexpr size_t kParameterNameBytes = 52; // 51 bytes and the terminating zero

struct ParameterInfo {
    char name[kParameterNameBytes] = {};
    uint32_t unit = kParameterUnitGeneric;
    float minValue = 0;
    float maxValue = 1;
    float defaultValue = 0;
    uint32_t flags = 0;
};
// Copies `name` into the info, cut to 51 bytes and a terminating zero.
void setParameterInfoName(ParameterInfo& info, const char* name);

class UnitBase {
  public:
    UnitBase(uint32_t inputs, uint32_t outputs);
    virtual ~UnitBase();
    UnitBase(const UnitBase&) = delete;
    UnitBase& operator=(const UnitBase&) = delete;

    UnitHandle handle() const { return mHandle; }

    // Lifecycle. Initialising makes the input buffers for the current
    // formats and the maximum slice.
    UnitStatus initialize();
    void uninitialize();
    bool isInitialized() const { return mInitialized; }
    virtual UnitStatus reset(uint32_t scope, uint32_t element);

    // Properties. A size other than the property's answers kUnitParam; an
    // unknown property kUnitErrInvalidProperty; a scope or element the unit
    // does not have kUnitErrInvalidScope / kUnitErrInvalidElement.
    UnitStatus getPropertyInfo(uint32_t id, uint32_t scope, uint32_t element, uint32_t& outSize,
                               bool& outWritable);
    UnitStatus getProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                           uint32_t& ioSize);
    // Listeners of the property are called before this returns.
    UnitStatus setProperty(uint32_t id, uint32_t scope, uint32_t element, const void* data,
                           uint32_t size);
    UnitStatus addPropertyListener(uint32_t id, UnitPropertyListener proc, void* userData);
    UnitStatus removePropertyListener(uint32_t id, UnitPropertyListener proc, void* userData);
    // Tells the property's listeners (for units whose own state changes).
    void propertyChanged(uint32_t id, uint32_t scope, uint32_t element);

    // Parameters; values are stored as given, never clamped to the info's range.
    UnitStatus getParameter(uint32_t id, uint32_t scope, uint32_t element, float& outValue) const;
    // A unit may change a value before it stores it.
    virtual UnitStatus setParameter(uint32_t id, uint32_t scope, uint32_t element, float value,
                                    uint32_t bufferOffsetFrames = 0);
    virtual UnitStatus getParameterInfo(uint32_t scope, uint32_t id, ParameterInfo& out);

    UnitStatus addRenderNotify(UnitRenderProc proc, void* refCon);
    UnitStatus removeRenderNotify(UnitRenderProc proc, void* refCon);

    // Renders `frames` frames of output `bus` into `io` (buffers with null
    // data get the unit's own memory): the pre-render notifications (flag
    // 4), the unit's rendering, then the post-render ones (flag 8). The
    // silence flag (16) in `actionFlags` says the result is silent.
    UnitStatus render(uint32_t& actionFlags, const UnitTimeStamp& timeStamp, uint32_t bus,
                      uint32_t frames, UnitBufferList& io);

    // Start (0x0201), stop (0x0202) and the unit's private selectors.
    UnitStatus dispatch(int32_t selector, void* argument = nullptr);

    uint32_t elementCount(uint32_t scope) const;
    const StreamFormat& streamFormat(uint32_t scope, uint32_t element) const;
    uint32_t maxFramesPerSlice() const { return mMaxFrames; }

  protected:
    // What the unit renders for one output bus (the frame count is at most
    // the maximum slice).
    virtual UnitStatus renderBus(uint32_t& actionFlags, const UnitTimeStamp& timeStamp,
                                 uint32_t bus, uint32_t frames, UnitBufferList& io) = 0;
    virtual UnitStatus initializeUnit() { return kUnitOK; }
    virtual void uninitializeUnit() {}
    virtual UnitStatus start() { return kUnitParam; }
    virtual UnitStatus stop() { return kUnitParam; }
    virtual UnitStatus privateSelector(int32_t, void*) { return kUnitParam; }

    // The unit's own properties, asked before the common ones; an answer of
    // kUnitErrInvalidProperty hands the property to the base.
    virtual UnitStatus getUnitPropertyInfo(uint32_t, uint32_t, uint32_t, uint32_t&, bool&) {
        return kUnitErrInvalidProperty;
    }
    virtual UnitStatus getUnitProperty(uint32_t, uint32_t, uint32_t, void*, uint32_t&) {
        return kUnitErrInvalidProperty;
    }
    virtual UnitStatus setUnitProperty(uint32_t, uint32_t, uint32_t, const void*, uint32_t) {
        return kUnitErrInvalidProperty;
    }
    // Whether a format may be set on the element now, and the unit's
    // answer to a new one (called after it is stored; a failure puts the
    // old one back).
    virtual bool streamFormatWritable(uint32_t scope, uint32_t element);
    virtual UnitStatus changeStreamFormat(uint32_t scope, uint32_t element,
                                          const StreamFormat& oldFormat,
                                          const StreamFormat& newFormat);
    // Whether the unit takes a new element count in `scope`.
    virtual bool elementCountWritable(uint32_t) { return false; }

    // Declares a parameter of every element of a scope with its first value.
    void defineParameter(uint32_t id, uint32_t scope, float value);
    // The parameter's value on the render thread (0 when missing).
    float parameterValue(uint32_t id, uint32_t scope, uint32_t element) const;
    // A defined parameter's values found once, for renders that read them
    // without a lookup; valid for the unit's life.
    class ParameterValues {
      public:
        float operator[](uint32_t element) const {
            return mValues && element < mValues->size()
                       ? (*mValues)[element]->load(std::memory_order_relaxed)
                       : 0.f;
        }

      private:
        friend class UnitBase;
        const std::vector<std::unique_ptr<std::atomic<float>>>* mValues = nullptr;
    };
    ParameterValues parameterValues(uint32_t id, uint32_t scope) const;

    // Pulls `frames` frames of input `element` into the unit's input buffer
    // for it; `out` points at the filled list. kUnitErrNoConnection when the
    // input has neither a connection nor a callback.
    UnitStatus pullInput(uint32_t element, uint32_t& actionFlags, const UnitTimeStamp& timeStamp,
                         uint32_t frames, UnitBufferList*& out);
    // The same, rendered straight into `into` (an effect working in place).
    UnitStatus pullInputInto(uint32_t element, uint32_t& actionFlags,
                             const UnitTimeStamp& timeStamp, uint32_t frames,
                             UnitBufferList& into);
    // Whether input `element` has a connection or a callback now.
    bool inputConnected(uint32_t element) const;

    std::atomic<uint32_t> mRenderQuality{kUnitRenderQualityMax}; // read by renders
    bool mProcessesInPlace = false;

  protected:
    struct Source {
        UnitBase* unit = nullptr;
        uint32_t output = 0;
        UnitRenderCallback callback;
        bool connected() const { return unit || callback.proc; }
    };
    using Sources = std::vector<Source>;
    // The inputs as they are now, for a render (which walks the one it took
    // at its start) to hand back to pullInput.
    const Sources& inputSnapshot() const { return *mSources.get(); }
    UnitStatus pullInput(const Sources& inputs, uint32_t element, uint32_t& actionFlags,
                         const UnitTimeStamp& timeStamp, uint32_t frames, UnitBufferList*& out);
    // How many renders of this unit are running, for RenderShared::publish.
    const std::atomic<uint32_t>& rendersRunning() const { return mRendering; }

  private:
    struct Notify {
        UnitRenderProc proc;
        void* refCon;
        bool operator==(const Notify&) const = default;
    };
    using Notifies = std::vector<Notify>;
    struct Listener {
        uint32_t id;
        UnitPropertyListener proc;
        void* userData;
    };
    struct InputBuffer {
        StreamFormat format;
        uint32_t frames = 0;
        std::vector<float> storage;
        UnitBufferList list;
    };
    // One parameter: a value for each element of its scope.
    struct Parameter {
        std::vector<std::unique_ptr<std::atomic<float>>> values;
    };

  protected:
    std::vector<StreamFormat>& formats(uint32_t scope);

  private:
    const std::vector<StreamFormat>& formats(uint32_t scope) const;
    UnitStatus checkElement(uint32_t scope, uint32_t element) const;
    UnitStatus setSource(uint32_t element, const Source& source);
    void allocateInputBuffers();
    void resizeElements(uint32_t scope, uint32_t count);

    UnitHandle mHandle;
    bool mInitialized = false;
    uint32_t mMaxFrames = kUnitDefaultMaxFramesPerSlice;
    std::vector<StreamFormat> mInputFormats, mOutputFormats, mGlobalFormat;
    std::map<std::pair<uint32_t, uint32_t>, Parameter> mParameters; // (scope, id)
    // Sources, notifications and listeners: held by their writers and by
    // readers outside a render.
    mutable std::mutex mMutex;
    std::atomic<uint32_t> mRendering{0};
    RenderShared<const Sources> mSources;
    RenderShared<const Notifies> mNotifies;
    std::vector<Listener> mListeners;
    std::vector<InputBuffer> mInputBuffers;
    std::vector<float> mOwnOutput; // for a render called with null buffers
};

} // namespace plat
