/*
 * Keeps shared lists of capture devices, one for each ordered set of media types, and the menus
 * that show them. A list scans the current device source on first use and keeps the result until
 * NoteConnectionChange clears it; NoteStateChange only retitles one device's menu items. Both
 * refresh attached menus before posting their notification, so observers find current titles.
 * Devices are tracked by address, which works because the system source hands back the same object
 * for an id at each scan.
 */
#include "media/capture/QTECaptureDeviceList.h"

#include "platform/core/bundle/Bundle.h"
#include "platform/core/notify/NotificationCenter.h"
#include "platform/movie/Camera.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Pictorion {

namespace {

// The program's devices: the cameras of the camera layer, probed for a
// holder each scan, and the one sound input the capture service opens.
class SystemCaptureDevices final : public CaptureDeviceSource {
  public:
    std::vector<CaptureDeviceRef> inputDevices(CaptureMediaType type) override {
        std::vector<CaptureDeviceRef> now;
        if (type == CaptureMediaType::sound) {
            now.push_back(known("default-input", "Microphone", type));
            return now;
        }
        for (const plat::CameraInfo& camera : plat::listCameras()) {
            CaptureDeviceRef device = known(camera.source, camera.name, type);
            device->setInUseByAnotherApplication(plat::cameraInUseElsewhere(camera.source));
            now.push_back(device);
        }
        return now;
    }

  private:
    // The name and type are those of the first sighting. seen_ keeps a device after it is
    // unplugged, so its address stays usable as a key in a list's index and use counts.
    CaptureDeviceRef known(const std::string& id, const std::string& name, CaptureMediaType type) {
        CaptureDeviceRef& device = seen_[id];
        if (!device) device = std::make_shared<QTCaptureDevice>(id, name, type);
        return device;
    }
    std::map<std::string, CaptureDeviceRef> seen_;
};

std::shared_ptr<CaptureDeviceSource>& source() {
    static std::shared_ptr<CaptureDeviceSource> s = std::make_shared<SystemCaptureDevices>();
    return s;
}

using Registry = std::map<std::vector<CaptureMediaType>, QTECaptureDeviceList*>;
// Plain pointers, so the registry doesn't keep a list alive; the list's destructor takes its entry
// out. The same types in another order make another key.
Registry& registry() {
    static Registry r;
    return r;
}

std::string entitled(const std::string& name, const char* word) {
    return name + " (" + CaptureListWord(word) + ")";
}

} // namespace

CaptureDeviceRef CaptureDeviceSource::defaultInputDevice(CaptureMediaType type) {
    std::vector<CaptureDeviceRef> devices = inputDevices(type);
    return devices.empty() ? nullptr : devices.front();
}

std::shared_ptr<CaptureDeviceSource> SetCaptureDeviceSource(
    std::shared_ptr<CaptureDeviceSource> next) {
    // Null brings in a fresh system source. The former source is returned so a caller can put it
    // back. Lists already built keep their devices until NoteConnectionChange.
    if (!next) next = std::make_shared<SystemCaptureDevices>();
    return std::exchange(source(), std::move(next));
}

// The reference lasts only until the source is swapped and its last owner lets go.
CaptureDeviceSource& GetCaptureDeviceSource() { return *source(); }

std::string CaptureListWord(const char* key) {
    if (std::shared_ptr<plat::Bundle> bundle = plat::Bundle::main())
        return bundle->localizedString(key);
    return key;
}

QTECaptureDeviceList::QTECaptureDeviceList(std::vector<CaptureMediaType> types)
    : types_(std::move(types)) {}

QTECaptureDeviceList::~QTECaptureDeviceList() {
    auto it = registry().find(types_);
    if (it != registry().end() && it->second == this) registry().erase(it);
}

std::shared_ptr<QTECaptureDeviceList> QTECaptureDeviceList::captureDeviceListForMediaType(
    CaptureMediaType type) {
    return captureDeviceListForMediaTypes({type});
}

std::shared_ptr<QTECaptureDeviceList> QTECaptureDeviceList::captureDeviceListForMediaTypes(
    const std::vector<CaptureMediaType>& types) {
    auto it = registry().find(types);
    if (it != registry().end()) return it->second->shared_from_this();
    std::shared_ptr<QTECaptureDeviceList> list(new QTECaptureDeviceList(types));
    registry()[types] = list.get();
    return list;
}

void QTECaptureDeviceList::build() {
    if (built_) return;
    built_ = true;
    devices_.clear();
    indexMap_.clear();
    for (CaptureMediaType type : types_)
        for (const CaptureDeviceRef& device : GetCaptureDeviceSource().inputDevices(type)) {
            // A device offered under two types is listed once, at its first place.
            if (!device || !device->isConnected() || indexMap_.count(device.get())) continue;
            indexMap_[device.get()] = devices_.size();
            devices_.push_back(device);
        }
}

size_t QTECaptureDeviceList::captureDeviceCount() {
    build();
    return devices_.size();
}

CaptureDeviceRef QTECaptureDeviceList::captureDeviceAtIndex(size_t index) {
    build();
    return index < devices_.size() ? devices_[index] : nullptr;
}

std::string QTECaptureDeviceList::localizedDisplayNameForCaptureDeviceAtIndex(size_t index) {
    CaptureDeviceRef device = captureDeviceAtIndex(index);
    return device ? device->localizedDisplayName() : std::string();
}

std::string QTECaptureDeviceList::localizedTitleForCaptureDeviceAtIndex(size_t index) {
    CaptureDeviceRef device = captureDeviceAtIndex(index);
    if (!device) return {};
    const std::string& name = device->localizedDisplayName();
    // The program's own use hides "In Use", which is meant for other holders. A device both held
    // elsewhere and suspended shows "In Use", not "Off".
    const bool ours = inUse_.count(device.get()) != 0;
    if (!ours && device->QTE_isInUseByAnotherApplication()) return entitled(name, "In Use");
    if (device->isSuspended()) return entitled(name, "Off");
    return name;
}

int QTECaptureDeviceList::indexOfCaptureDevice(const CaptureDeviceRef& device) {
    build();
    auto it = device ? indexMap_.find(device.get()) : indexMap_.end();
    return it == indexMap_.end() ? -1 : int(it->second);
}

void QTECaptureDeviceList::beginUsingCaptureDevice(const CaptureDeviceRef& device) {
    // Counted: a device begun twice must be ended twice.
    if (device) ++inUse_[device.get()];
}

void QTECaptureDeviceList::endUsingCaptureDevice(const CaptureDeviceRef& device) {
    auto it = device ? inUse_.find(device.get()) : inUse_.end();
    // Null and a device not in use both end here, so a count never drops below zero.
    if (it == inUse_.end()) throw std::logic_error("Invalid parameter not satisfying: device");
    if (--it->second == 0) inUse_.erase(it);
}

void QTECaptureDeviceList::attachMenu(CaptureMenu* menu) {
    if (!menu) return;
    // Filled only at the first attach. The menu is held by plain pointer, so it must be detached
    // as often as it was attached before it goes away.
    if (menus_[menu]++ == 0) fillMenu(*menu);
}

void QTECaptureDeviceList::detachMenu(CaptureMenu* menu) {
    auto it = menus_.find(menu);
    if (it != menus_.end() && --it->second == 0) menus_.erase(it);
}

void QTECaptureDeviceList::fillMenu(CaptureMenu& menu) {
    menu.items.clear();
    const size_t count = captureDeviceCount();
    if (count == 0) {
        menu.items.push_back({CaptureListWord("Not Available"), false, nullptr});
        menu.selected = 0;
        return;
    }
    // Item i stands for devices_[i], which deviceStateChanged relies on to find the title to
    // change.
    for (size_t i = 0; i < count; ++i)
        menu.items.push_back({localizedTitleForCaptureDeviceAtIndex(i), true, devices_[i]});
    // The early return above keeps this range valid, as no devices would give an upper bound of
    // -1. A selection of 3 with two devices left becomes 1.
    menu.selected = std::clamp(menu.selected, 0, int(count) - 1);
}

void QTECaptureDeviceList::deviceConnectionChanged() {
    // With no menus attached, the rescan waits for the next query.
    built_ = false;
    devices_.clear();
    indexMap_.clear();
    for (auto& [menu, count] : menus_) fillMenu(*menu);
    plat::NotificationCenter::defaultCenter().post(kCaptureDeviceListDidUpdate,
                                                   static_cast<const void*>(this));
}

void QTECaptureDeviceList::deviceStateChanged(const CaptureDeviceRef& device) {
    const int index = indexOfCaptureDevice(device);
    // A list without this device posts nothing.
    if (index < 0) return;
    for (auto& [menu, count] : menus_)
        if (size_t(index) < menu->items.size())
            menu->items[size_t(index)].title = localizedTitleForCaptureDeviceAtIndex(size_t(index));
    plat::NotificationCenter::defaultCenter().post(
        kCaptureDeviceListDidUpdateElement, static_cast<const void*>(this),
        plat::Value::dictionary(
            {{kCaptureDeviceListUpdatedElementIndexKey, plat::Value::integer(index)}}));
}

void QTECaptureDeviceList::NoteConnectionChange() {
    // A copy: an observer may let a list go.
    std::vector<std::shared_ptr<QTECaptureDeviceList>> lists;
    // Strong references hold each list through its turn, and a list's destructor can then change
    // the registry without upsetting the second loop.
    for (auto& [types, list] : registry()) lists.push_back(list->shared_from_this());
    for (auto& list : lists) list->deviceConnectionChanged();
}

void QTECaptureDeviceList::NoteStateChange(const CaptureDeviceRef& device) {
    // Held as in NoteConnectionChange, since observers run during this loop too.
    std::vector<std::shared_ptr<QTECaptureDeviceList>> lists;
    for (auto& [types, list] : registry()) lists.push_back(list->shared_from_this());
    for (auto& list : lists) list->deviceStateChanged(device);
}

} // namespace Pictorion
