/*
 * Keeps a unit's formats, parameters, properties and inputs, and drives its rendering. Properties
 * go first to the unit's own hook, then to the common switch, and listeners hear of a change once
 * it is stored. initialize() sizes the buffers from the formats and the maximum slice, so it has
 * to come before render(). Sound is pulled: render() calls renderBus(), which can call
 * pullInput(), which calls render() on the source unit or the input's callback. Writers copy a
 * list of inputs or notifications under mMutex, change the copy and publish it, while a render
 * reads the published one without the lock.
 */
#include "platform/audiounit/UnitBase.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace plat {

namespace {

// Maps numbers to living units for the whole process. The mutex guards both the map and `next`.
// The pointers do not own their units: the constructor adds an entry and the destructor takes it
// out.
struct HandleTable {
    std::mutex mutex;
    std::unordered_map<UnitHandle, UnitBase*> units;
    UnitHandle next = 1;
};

// The table is built on first use, so a unit constructed during static initialisation already
// finds it ready.
HandleTable& handles() {
    static HandleTable table;
    return table;
}

UnitHandle addHandle(UnitBase* unit) {
    HandleTable& t = handles();
    std::lock_guard lock(t.mutex);
    const UnitHandle h = t.next++;
    // Zero means "no unit" in a connection, so the counter steps over it: after 4294967295 the
    // next handle is 1.
    if (t.next == 0) t.next = 1;
    t.units[h] = unit;
    return h;
}

void removeHandle(UnitHandle h) {
    HandleTable& t = handles();
    std::lock_guard lock(t.mutex);
    t.units.erase(h);
}

// Points `list` at `storage` laid out for `frames` frames of `format`.
void prepareList(UnitBufferList& list, const StreamFormat& format, uint32_t frames,
                 float* storage, size_t floats) {
    // The list has a fixed array of buffers, so a format with more channels than kMaxUnitBuffers
    // is cut to that many.
    const uint32_t count = std::min(format.bufferCount(), kMaxUnitBuffers);
    // The size follows the frames asked for, not the room there is: 512 canonical frames of 4
    // bytes give 2048 bytes per buffer.
    const uint32_t bytes = format.mBytesPerFrame * frames;
    // The storage is split evenly by its full length, so a buffer starts at the same place
    // whatever `frames` is. With 2312 floats and two buffers, the second starts at float 1156 even
    // for a 512-frame pull.
    const size_t stride = count ? floats / count : 0;
    list.count = count;
    for (uint32_t i = 0; i < count; ++i) {
        list.buffers[i].channels = format.channelsPerBuffer();
        list.buffers[i].byteSize = bytes;
        list.buffers[i].data = storage + i * stride;
    }
}

// Floats needed for all buffers of a list, each rounded up to whole floats so that narrow samples
// fit: 3 frames of 2 bytes are 6 bytes, and (6 + 3) / 4 gives 2 floats. The buffer count is capped
// as in prepareList(), so both agree on the layout.
size_t floatsFor(const StreamFormat& format, uint32_t frames) {
    const size_t perBuffer = (size_t(format.mBytesPerFrame) * frames + 3) / 4;
    return perBuffer * std::max<uint32_t>(1, std::min(format.bufferCount(), kMaxUnitBuffers));
}

} // namespace

// The lock covers the lookup alone. The pointer returned holds nothing alive, so the caller must
// know that the unit outlives its use.
UnitBase* unitForHandle(UnitHandle handle) {
    HandleTable& t = handles();
    std::lock_guard lock(t.mutex);
    auto it = t.units.find(handle);
    return it == t.units.end() ? nullptr : it->second;
}

void setParameterInfoName(ParameterInfo& info, const char* name) {
    // Clearing the whole field first and copying at most one byte less than its size leaves the
    // last byte zero, which strncpy would not write for a long name. A null name gives an empty
    // one.
    std::memset(info.name, 0, sizeof info.name);
    if (name) std::strncpy(info.name, name, sizeof info.name - 1);
}

// The global scope has exactly one element at the start. Both snapshots begin as real lists,
// possibly empty, so get() can be dereferenced without a null check.
UnitBase::UnitBase(uint32_t inputs, uint32_t outputs)
    : mHandle(addHandle(this)), mInputFormats(inputs), mOutputFormats(outputs), mGlobalFormat(1),
      mSources(std::make_unique<const Sources>(inputs)),
      mNotifies(std::make_unique<const Notifies>()) {}

UnitBase::~UnitBase() {
    removeHandle(mHandle);
}

// A scope that is neither input nor output falls through to the global list, so callers that must
// refuse unknown scopes check before they come here.
std::vector<StreamFormat>& UnitBase::formats(uint32_t scope) {
    return scope == kUnitScopeInput ? mInputFormats
           : scope == kUnitScopeOutput ? mOutputFormats
                                       : mGlobalFormat;
}

// Casting const away merely reuses the lookup above; the list is handed back as const and nothing
// is changed.
const std::vector<StreamFormat>& UnitBase::formats(uint32_t scope) const {
    return const_cast<UnitBase*>(this)->formats(scope);
}

uint32_t UnitBase::elementCount(uint32_t scope) const {
    if (scope > kUnitScopeOutput) return 0;
    return uint32_t(formats(scope).size());
}

const StreamFormat& UnitBase::streamFormat(uint32_t scope, uint32_t element) const {
    // Static, because the function returns a reference: an element out of range gets this default
    // format, which stays valid after the return.
    static const StreamFormat none;
    const auto& list = formats(scope);
    return element < list.size() ? list[element] : none;
}

// The scope is tested before the element, since formats() would answer for an unknown scope with
// the global list. The scopes are 0, 1 and 2, so one comparison covers them.
UnitStatus UnitBase::checkElement(uint32_t scope, uint32_t element) const {
    if (scope > kUnitScopeOutput) return kUnitErrInvalidScope;
    if (element >= formats(scope).size()) return kUnitErrInvalidElement;
    return kUnitOK;
}

UnitStatus UnitBase::initialize() {
    if (mInitialized) return kUnitOK;
    // Buffers are made before initializeUnit(), so the unit's hook finds them at their final size.
    allocateInputBuffers();
    // Sized for output 0 alone, which is why render() lends this memory for bus 0 and no other.
    mOwnOutput.assign(mOutputFormats.empty() ? 0 : floatsFor(mOutputFormats[0], mMaxFrames), 0.f);
    // A failure leaves mInitialized false: render() keeps refusing, and a later initialize() runs
    // all the steps again.
    if (UnitStatus s = initializeUnit()) return s;
    mInitialized = true;
    return kUnitOK;
}

void UnitBase::uninitialize() {
    if (!mInitialized) return;
    // The hook runs while the unit still counts as initialised. The buffers stay allocated and are
    // sized anew by the next initialize().
    uninitializeUnit();
    mInitialized = false;
}

// The base has no rendering state to clear, so it just checks that the element exists.
UnitStatus UnitBase::reset(uint32_t scope, uint32_t element) {
    return checkElement(scope, element);
}

void UnitBase::allocateInputBuffers() {
    mInputBuffers.resize(mInputFormats.size());
    for (size_t i = 0; i < mInputFormats.size(); ++i) {
        InputBuffer& b = mInputBuffers[i];
        // The buffer keeps its own copy of the format and frame limit, so pullInput() lays out and
        // checks against what was really allocated.
        b.format = mInputFormats[i];
        b.frames = mMaxFrames;
        b.storage.assign(floatsFor(b.format, mMaxFrames), 0.f);
    }
}

// Brings formats, sources and parameter values of a scope to the same length, which the element
// checks elsewhere count on. New formats are the default one and new inputs are unconnected.
// setProperty() gets here only while the unit is uninitialised.
void UnitBase::resizeElements(uint32_t scope, uint32_t count) {
    formats(scope).resize(count);
    if (scope == kUnitScopeInput) {
        std::lock_guard lock(mMutex);
        auto next = std::make_unique<Sources>(*mSources.get());
        next->resize(count);
        mSources.publish(std::move(next), mRendering);
    }
    for (auto& [key, parameter] : mParameters) {
        if (key.first != scope) continue;
        // New elements copy the first element's present value: {0.5} grown to three becomes {0.5,
        // 0.5, 0.5}. With no element to copy from they start at 0.
        const float first = parameter.values.empty() ? 0.f : parameter.values[0]->load();
        while (parameter.values.size() < count)
            parameter.values.push_back(std::make_unique<std::atomic<float>>(first));
        parameter.values.resize(count);
    }
}

// --- properties ---

UnitStatus UnitBase::getPropertyInfo(uint32_t id, uint32_t scope, uint32_t element,
                                     uint32_t& outSize, bool& outWritable) {
    const UnitStatus own = getUnitPropertyInfo(id, scope, element, outSize, outWritable);
    // Any other answer is final, errors included, so a unit can also refuse a common property by
    // returning its own status.
    if (own != kUnitErrInvalidProperty) return own;
    switch (id) {
    case kUnitPropMakeConnection:
    case kUnitPropSetRenderCallback:
        if (scope != kUnitScopeInput) return kUnitErrInvalidScope;
        if (UnitStatus s = checkElement(scope, element)) return s;
        outSize = id == kUnitPropMakeConnection ? sizeof(UnitConnection) : sizeof(UnitRenderCallback);
        outWritable = true;
        return kUnitOK;
    case kUnitPropStreamFormat:
        if (UnitStatus s = checkElement(scope, element)) return s;
        outSize = sizeof(StreamFormat);
        outWritable = streamFormatWritable(scope, element);
        return kUnitOK;
    case kUnitPropElementCount:
        if (scope > kUnitScopeOutput) return kUnitErrInvalidScope;
        outSize = sizeof(uint32_t);
        // The element argument is not looked at here, as the count belongs to the scope as a
        // whole.
        outWritable = elementCountWritable(scope);
        return kUnitOK;
    case kUnitPropMaxFramesPerSlice:
    case kUnitPropRenderQuality:
    case kUnitPropInPlaceProcessing:
        if (scope != kUnitScopeGlobal) return kUnitErrInvalidScope;
        outSize = sizeof(uint32_t);
        outWritable = true;
        return kUnitOK;
    default:
        return kUnitErrInvalidProperty;
    }
}

UnitStatus UnitBase::getProperty(uint32_t id, uint32_t scope, uint32_t element, void* data,
                                 uint32_t& ioSize) {
    if (!data) return kUnitParam;
    // The unit's own properties get `ioSize` as the caller gave it; checking and updating it is up
    // to the override.
    const UnitStatus own = getUnitProperty(id, scope, element, data, ioSize);
    if (own != kUnitErrInvalidProperty) return own;
    uint32_t size = 0;
    bool writable = false;
    // This also validates scope and element, so the cases below may index the lists directly.
    if (UnitStatus s = getPropertyInfo(id, scope, element, size, writable)) return s;
    // A larger buffer is accepted and `ioSize` then tells how much was written. setProperty() is
    // stricter and wants the exact size.
    if (ioSize < size) return kUnitParam;
    ioSize = size;
    switch (id) {
    case kUnitPropMakeConnection: {
        // Outside a render nothing counts this reader, so without the lock a writer could free the
        // list while it is being read.
        std::lock_guard lock(mMutex);
        const Source& src = (*mSources.get())[element];
        UnitConnection c{src.unit ? src.unit->handle() : 0, src.output, element};
        std::memcpy(data, &c, sizeof c);
        return kUnitOK;
    }
    case kUnitPropSetRenderCallback: {
        std::lock_guard lock(mMutex);
        const UnitRenderCallback cb = (*mSources.get())[element].callback;
        std::memcpy(data, &cb, sizeof cb);
        return kUnitOK;
    }
    case kUnitPropStreamFormat:
        std::memcpy(data, &formats(scope)[element], sizeof(StreamFormat));
        return kUnitOK;
    case kUnitPropElementCount: {
        const uint32_t n = elementCount(scope);
        std::memcpy(data, &n, sizeof n);
        return kUnitOK;
    }
    case kUnitPropMaxFramesPerSlice:
        std::memcpy(data, &mMaxFrames, sizeof mMaxFrames);
        return kUnitOK;
    case kUnitPropRenderQuality: {
        const uint32_t q = mRenderQuality.load();
        std::memcpy(data, &q, sizeof q);
        return kUnitOK;
    }
    case kUnitPropInPlaceProcessing: {
        const uint32_t v = mProcessesInPlace ? 1 : 0;
        std::memcpy(data, &v, sizeof v);
        return kUnitOK;
    }
    default:
        return kUnitErrInvalidProperty;
    }
}

UnitStatus UnitBase::setProperty(uint32_t id, uint32_t scope, uint32_t element, const void* data,
                                 uint32_t size) {
    UnitStatus status = setUnitProperty(id, scope, element, data, size);
    if (status == kUnitErrInvalidProperty) {
        uint32_t expected = 0;
        bool writable = false;
        // Returns from here on leave before propertyChanged(), so a refused value is not
        // announced.
        if (UnitStatus s = getPropertyInfo(id, scope, element, expected, writable)) return s;
        if (!writable) return kUnitErrPropertyNotWritable;
        if (!data || size != expected) return kUnitParam;
        uint32_t value = 0;
        // Read up front for the properties that are a single uint32_t; the cases with larger
        // structures copy `data` themselves.
        if (size == sizeof value) std::memcpy(&value, data, sizeof value);
        switch (id) {
        case kUnitPropMakeConnection: {
            UnitConnection c;
            std::memcpy(&c, data, sizeof c);
            // Starts empty, so handle 0 stores an unconnected source, and connecting a unit drops
            // an earlier callback. The input is chosen by `element`; the connection's destInput is
            // not read.
            Source src;
            if (c.sourceUnit) {
                src.unit = unitForHandle(c.sourceUnit);
                if (!src.unit) return kUnitErrInvalidUnit;
                if (c.sourceOutput >= src.unit->elementCount(kUnitScopeOutput))
                    return kUnitErrInvalidElement;
                src.output = c.sourceOutput;
            }
            status = setSource(element, src);
            break;
        }
        case kUnitPropSetRenderCallback: {
            // The whole source is replaced, so setting a callback ends a connection, and a null
            // proc leaves the input with nothing.
            Source src;
            std::memcpy(&src.callback, data, sizeof src.callback);
            status = setSource(element, src);
            break;
        }
        case kUnitPropStreamFormat: {
            StreamFormat next;
            std::memcpy(&next, data, sizeof next);
            if (!next.isPCM() || next.mChannelsPerFrame == 0 || next.mBytesPerFrame == 0)
                return kUnitErrFormatNotSupported;
            StreamFormat& slot = formats(scope)[element];
            const StreamFormat old = slot;
            // Stored before the hook is asked, so that streamFormat() already gives the new format
            // inside changeStreamFormat(); the old one is kept to be put back.
            slot = next;
            status = changeStreamFormat(scope, element, old, next);
            if (status) {
                slot = old;
                return status;
            }
            // Reached when a unit overrides streamFormatWritable() to allow changes while
            // initialised. The frame size may differ, so the input buffers are made again.
            if (mInitialized && scope == kUnitScopeInput) allocateInputBuffers();
            break;
        }
        case kUnitPropElementCount:
            // The input buffers were made for the present number of elements, so the count is
            // fixed until uninitialize().
            if (mInitialized) return kUnitErrCannotDoNow;
            resizeElements(scope, value);
            status = kUnitOK;
            break;
        case kUnitPropMaxFramesPerSlice:
            // Buffers are sized by this value in initialize(), and raising it afterwards would let
            // render() accept more frames than they hold.
            if (mInitialized) return kUnitErrCannotDoNow;
            if (value == 0) return kUnitParam;
            mMaxFrames = value;
            status = kUnitOK;
            break;
        case kUnitPropRenderQuality:
            // Too high a quality is lowered, not refused: 200 is stored as 127.
            mRenderQuality = std::min(value, kUnitRenderQualityMax);
            status = kUnitOK;
            break;
        case kUnitPropInPlaceProcessing:
            mProcessesInPlace = value != 0;
            status = kUnitOK;
            break;
        default:
            return kUnitErrInvalidProperty;
        }
    }
    // Also reached when the unit's own hook took the property, so overrides need not notify for a
    // successful set.
    if (status == kUnitOK) propertyChanged(id, scope, element);
    return status;
}

// Swaps one input in a copy of the list. A render in progress goes on with the list it holds, and
// publish() frees that one only when no render is counted.
UnitStatus UnitBase::setSource(uint32_t element, const Source& source) {
    std::lock_guard lock(mMutex);
    if (element >= mSources.get()->size()) return kUnitErrInvalidElement;
    auto next = std::make_unique<Sources>(*mSources.get());
    (*next)[element] = source;
    mSources.publish(std::move(next), mRendering);
    return kUnitOK;
}

UnitStatus UnitBase::addPropertyListener(uint32_t id, UnitPropertyListener proc, void* userData) {
    if (!proc) return kUnitParam;
    std::lock_guard lock(mMutex);
    // Duplicates are kept, so a listener added twice is called twice; one removal takes out both.
    mListeners.push_back({id, proc, userData});
    return kUnitOK;
}

UnitStatus UnitBase::removePropertyListener(uint32_t id, UnitPropertyListener proc,
                                            void* userData) {
    std::lock_guard lock(mMutex);
    std::erase_if(mListeners, [&](const Listener& l) {
        return l.id == id && l.proc == proc && l.userData == userData;
    });
    return kUnitOK;
}

void UnitBase::propertyChanged(uint32_t id, uint32_t scope, uint32_t element) {
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(mMutex);
        // Called from a copy with the lock released, because a listener may add or remove
        // listeners or set a property, and mMutex cannot be locked twice by one thread. A listener
        // removed during the round can still get this call.
        listeners = mListeners;
    }
    for (const Listener& l : listeners)
        if (l.id == id) l.proc(l.userData, this, id, scope, element);
}

// Formats decide the buffer sizes, so by default they are fixed while the unit is initialised.
bool UnitBase::streamFormatWritable(uint32_t, uint32_t) {
    return !mInitialized;
}

UnitStatus UnitBase::changeStreamFormat(uint32_t, uint32_t, const StreamFormat&,
                                        const StreamFormat&) {
    return kUnitOK;
}

// --- parameters ---

void UnitBase::defineParameter(uint32_t id, uint32_t scope, float value) {
    Parameter& p = mParameters[{scope, id}];
    // Defining a parameter again starts it afresh, with one value for each element the scope has
    // now.
    p.values.clear();
    for (uint32_t i = 0; i < elementCount(scope); ++i)
        p.values.push_back(std::make_unique<std::atomic<float>>(value));
}

float UnitBase::parameterValue(uint32_t id, uint32_t scope, uint32_t element) const {
    // Going through ParameterValues gives 0 for an unknown parameter or element instead of an
    // error, which suits a render.
    return parameterValues(id, scope)[element];
}

UnitBase::ParameterValues UnitBase::parameterValues(uint32_t id, uint32_t scope) const {
    ParameterValues values;
    auto it = mParameters.find({scope, id});
    // The pointer stays good because a std::map does not move its entries when others are added,
    // and no parameter is erased. An undefined one leaves it null, which reads as 0.
    if (it != mParameters.end()) values.mValues = &it->second.values;
    return values;
}

UnitStatus UnitBase::getParameter(uint32_t id, uint32_t scope, uint32_t element,
                                  float& outValue) const {
    if (UnitStatus s = checkElement(scope, element)) return s;
    auto it = mParameters.find({scope, id});
    if (it == mParameters.end()) return kUnitErrInvalidParameter;
    // Relaxed order is enough: each value stands alone and no other data is passed along with it.
    outValue = it->second.values[element]->load(std::memory_order_relaxed);
    return kUnitOK;
}

UnitStatus UnitBase::setParameter(uint32_t id, uint32_t scope, uint32_t element, float value,
                                  uint32_t) {
    if (UnitStatus s = checkElement(scope, element)) return s;
    auto it = mParameters.find({scope, id});
    if (it == mParameters.end()) return kUnitErrInvalidParameter;
    // No listener is told. The frame offset is ignored here, so the value counts from the next
    // time a render reads it.
    it->second.values[element]->store(value, std::memory_order_relaxed);
    return kUnitOK;
}

UnitStatus UnitBase::getParameterInfo(uint32_t scope, uint32_t id, ParameterInfo&) {
    if (scope > kUnitScopeOutput) return kUnitErrInvalidScope;
    (void)id;
    return kUnitErrInvalidParameter;
}

// --- rendering ---

UnitStatus UnitBase::addRenderNotify(UnitRenderProc proc, void* refCon) {
    if (!proc) return kUnitParam;
    std::lock_guard lock(mMutex);
    auto next = std::make_unique<Notifies>(*mNotifies.get());
    // The same pair may be added more than once and is then called that many times.
    next->push_back({proc, refCon});
    mNotifies.publish(std::move(next), mRendering);
    return kUnitOK;
}

UnitStatus UnitBase::removeRenderNotify(UnitRenderProc proc, void* refCon) {
    std::lock_guard lock(mMutex);
    auto next = std::make_unique<Notifies>(*mNotifies.get());
    // Takes out the first match only, so a pair added twice needs two removals. An unknown pair
    // changes nothing and still answers kUnitOK.
    auto it = std::find(next->begin(), next->end(), Notify{proc, refCon});
    if (it != next->end()) next->erase(it);
    mNotifies.publish(std::move(next), mRendering);
    return kUnitOK;
}

UnitStatus UnitBase::render(uint32_t& actionFlags, const UnitTimeStamp& timeStamp, uint32_t bus,
                            uint32_t frames, UnitBufferList& io) {
    if (!mInitialized) return kUnitErrUninitialized;
    if (bus >= mOutputFormats.size()) return kUnitErrInvalidElement;
    if (frames > mMaxFrames) return kUnitErrTooManyFrames;
    // The first buffer speaks for the list: if its data is null, the whole list is laid out anew
    // over the unit's own memory. Those samples last until the next render that borrows it.
    if (io.count && !io.buffers[0].data && bus == 0 && !mOwnOutput.empty())
        prepareList(io, mOutputFormats[0], frames, mOwnOutput.data(), mOwnOutput.size());

    // Counted before the snapshots are read: a writer frees a replaced one
    // only when it sees no render running.
    struct Running {
        // Lowered by the destructor, so each way out of render() is counted. The default
        // sequentially consistent order matters: the render raises the count and then loads the
        // list, the writer stores the list and then reads the count, so at least one of them sees
        // the other.
        std::atomic<uint32_t>& count;
        explicit Running(std::atomic<uint32_t>& c) : count(c) { count.fetch_add(1); }
        ~Running() { count.fetch_sub(1); }
    } running(mRendering);
    const Notifies& notifies = *mNotifies.get();
    // Phase bits from the caller are removed so that each notification sees just its own phase.
    const uint32_t base = actionFlags & ~(kRenderPreRender | kRenderPostRender);
    for (const Notify& n : notifies) {
        // A fresh copy for each one: what a pre-render notification does to its flags reaches
        // neither the next one nor the rendering.
        uint32_t flags = base | kRenderPreRender;
        n.proc(n.refCon, flags, timeStamp, bus, frames, io);
    }
    uint32_t flags = base;
    // The status is held until the end, so the post-render notifications run after a failed render
    // too.
    const UnitStatus status = renderBus(flags, timeStamp, bus, frames, io);
    for (const Notify& n : notifies) {
        uint32_t post = (flags & ~kRenderPreRender) | kRenderPostRender;
        n.proc(n.refCon, post, timeStamp, bus, frames, io);
        // Only the silence bit is carried over, and it can be added but not cleared. If the
        // rendering leaves 0 and the first notification turns 8 into 24, the next one starts with
        // 24 and the caller gets 16.
        flags |= post & kRenderOutputIsSilence;
    }
    actionFlags = flags & ~(kRenderPreRender | kRenderPostRender);
    return status;
}

bool UnitBase::inputConnected(uint32_t element) const {
    std::lock_guard lock(mMutex);
    const Sources& sources = *mSources.get();
    return element < sources.size() && sources[element].connected();
}

UnitStatus UnitBase::pullInput(uint32_t element, uint32_t& actionFlags,
                               const UnitTimeStamp& timeStamp, uint32_t frames,
                               UnitBufferList*& out) {
    // Loads the list anew on each call. A render that needs the same view of several inputs takes
    // inputSnapshot() once and uses the overload below.
    return pullInput(*mSources.get(), element, actionFlags, timeStamp, frames, out);
}

UnitStatus UnitBase::pullInput(const Sources& sources, uint32_t element, uint32_t& actionFlags,
                               const UnitTimeStamp& timeStamp, uint32_t frames,
                               UnitBufferList*& out) {
    // The snapshot and the buffers are separate lists and are changed at different moments, so the
    // element must lie within both.
    if (element >= sources.size() || element >= mInputBuffers.size()) return kUnitErrInvalidElement;
    const Source& src = sources[element];
    if (!src.connected()) return kUnitErrNoConnection;
    InputBuffer& b = mInputBuffers[element];
    if (frames > b.frames) return kUnitErrTooManyFrames;
    // Laid out again at each pull, so data pointers or sizes that the source changed last time do
    // not carry over.
    prepareList(b.list, b.format, frames, b.storage.data(), b.storage.size());
    out = &b.list;
    // Cleared so that the caller reads what this source reports, not flags left from another
    // input.
    actionFlags = 0;
    // A connected unit is asked for its own output number, while a callback is told which of this
    // unit's inputs is pulling.
    if (src.unit) return src.unit->render(actionFlags, timeStamp, src.output, frames, b.list);
    return src.callback.proc(src.callback.refCon, actionFlags, timeStamp, element, frames, b.list);
}

// Uses no input buffer, so there is no frame check here: `into` must have room for `frames` frames
// in the layout the source writes. A connected unit still checks the count against its own maximum
// slice.
UnitStatus UnitBase::pullInputInto(uint32_t element, uint32_t& actionFlags,
                                   const UnitTimeStamp& timeStamp, uint32_t frames,
                                   UnitBufferList& into) {
    const Sources& sources = *mSources.get();
    if (element >= sources.size()) return kUnitErrInvalidElement;
    const Source& src = sources[element];
    if (!src.connected()) return kUnitErrNoConnection;
    actionFlags = 0;
    if (src.unit) return src.unit->render(actionFlags, timeStamp, src.output, frames, into);
    return src.callback.proc(src.callback.refCon, actionFlags, timeStamp, element, frames, into);
}

// Unless a unit overrides them, start, stop and the private selectors answer kUnitParam.
UnitStatus UnitBase::dispatch(int32_t selector, void* argument) {
    switch (selector) {
    case kUnitSelectorStart:
        return start();
    case kUnitSelectorStop:
        return stop();
    default:
        return privateSelector(selector, argument);
    }
}

} // namespace plat
