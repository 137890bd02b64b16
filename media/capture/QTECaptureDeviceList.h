#pragma once
// The capture devices of one or more media types (cameras, microphones),
// one shared list per set of types. It fills popup menus with the devices
// and keeps their titles current ("In Use", "Off"), and posts a notice when
// the list changes ("QTECaptureDeviceListDidUpdateNotification") or one
// entry does ("QTECaptureDeviceListDidUpdateElementNotification", with the
// entry's index under "QTECaptureDeviceListUpdatedElementIndexKey").
// Everything runs on the main thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion {

enum class CaptureMediaType : uint8_t { video, sound };

inline constexpr const char* kCaptureDeviceListDidUpdate =
    "QTECaptureDeviceListDidUpdateNotification";
inline constexpr const char* kCaptureDeviceListDidUpdateElement =
    "QTECaptureDeviceListDidUpdateElementNotification";
inline constexpr const char* kCaptureDeviceListUpdatedElementIndexKey =
    "QTECaptureDeviceListUpdatedElementIndexKey";

// One device as the system reports it. The same unique id is the same
// device from one scan to the next.
class QTCaptureDevice {
  public:
    QTCaptureDevice(std::string uniqueId, std::string name, CaptureMediaType type)
        : uniqueId_(std::move(uniqueId)), name_(std::move(name)), type_(type) {}
    const std::string& uniqueID() const { return uniqueId_; }
    const std::string& localizedDisplayName() const { return name_; }
    CaptureMediaType mediaType() const { return type_; }

    bool isConnected() const { return connected_; }
    bool isSuspended() const { return suspended_; }
    // Another program holds it (probed when it is scanned).
    bool QTE_isInUseByAnotherApplication() const { return busy_; }

    void setConnected(bool on) { connected_ = on; }
    void setSuspended(bool on) { suspended_ = on; }
    void setInUseByAnotherApplication(bool on) { busy_ = on; }

  private:
    std::string uniqueId_;
    std::string name_;
    CaptureMediaType type_;
    bool connected_ = true;
    bool suspended_ = false;
    bool busy_ = false;
};
using CaptureDeviceRef = std::shared_ptr<QTCaptureDevice>;

// What the system has: the devices of a type now. The program's source
// reads the cameras and the microphone; tests install their own.
class CaptureDeviceSource {
  public:
    virtual ~CaptureDeviceSource() = default;
    // The connected devices of the type; the same object for a device
    // seen before (matched by unique id).
    virtual std::vector<CaptureDeviceRef> inputDevices(CaptureMediaType type) = 0;
    // The device the system prefers for the type (null when none).
    virtual CaptureDeviceRef defaultInputDevice(CaptureMediaType type);
};
// The source in use (the program's by default); answers the one before.
std::shared_ptr<CaptureDeviceSource> SetCaptureDeviceSource(
    std::shared_ptr<CaptureDeviceSource> source);
CaptureDeviceSource& GetCaptureDeviceSource();

// A popup menu's items as the list fills them.
struct CaptureMenuItem {
    std::string title;
    bool enabled = true;
    CaptureDeviceRef device; // the represented object (null for none)
};
struct CaptureMenu {
    std::vector<CaptureMenuItem> items;
    int selected = 0;
};

class QTECaptureDeviceList : public std::enable_shared_from_this<QTECaptureDeviceList> {
  public:
    // The shared list of the types, made on the first request; it lives
    // while someone holds it.
    static std::shared_ptr<QTECaptureDeviceList> captureDeviceListForMediaType(
        CaptureMediaType type);
    static std::shared_ptr<QTECaptureDeviceList> captureDeviceListForMediaTypes(
        const std::vector<CaptureMediaType>& types);
    ~QTECaptureDeviceList();

    const std::vector<CaptureMediaType>& mediaTypes() const { return types_; }
    size_t captureDeviceCount();
    // The device of the entry, null past the end.
    CaptureDeviceRef captureDeviceAtIndex(size_t index);
    std::string localizedDisplayNameForCaptureDeviceAtIndex(size_t index);
    std::string localizedTitleForCaptureDeviceAtIndex(size_t index);
    // The index of the device's entry, or -1.
    int indexOfCaptureDevice(const CaptureDeviceRef& device);

    // Devices this program uses (counted); ending one never begun is a
    // programming error (thrown as std::logic_error).
    void beginUsingCaptureDevice(const CaptureDeviceRef& device);
    void endUsingCaptureDevice(const CaptureDeviceRef& device);

    // Menus kept in step (counted); the first attachment fills the menu.
    void attachMenu(CaptureMenu* menu);
    void detachMenu(CaptureMenu* menu);
    // Fills the menu from the list (one dimmed "Not Available" without
    // devices).
    void fillMenu(CaptureMenu& menu);

    // Nothing to refresh on this system.
    void refresh() {}

    // A device was connected or disconnected: the list is dropped, every
    // attached menu filled again, and the list notice posted.
    void deviceConnectionChanged();
    // A device changed its in-use or suspended state: its items retitled
    // and the element notice posted with its index.
    void deviceStateChanged(const CaptureDeviceRef& device);

    // Every live list: the connection change and the state change told to
    // each (the program's device watch calls these).
    static void NoteConnectionChange();
    static void NoteStateChange(const CaptureDeviceRef& device);

  private:
    explicit QTECaptureDeviceList(std::vector<CaptureMediaType> types);
    void build();

    std::vector<CaptureMediaType> types_;
    bool built_ = false;
    std::vector<CaptureDeviceRef> devices_;
    std::map<const QTCaptureDevice*, size_t> indexMap_;
    std::map<const QTCaptureDevice*, int> inUse_;
    std::map<CaptureMenu*, int> menus_;
};

// The word of the default string table (the key itself when missing).
std::string CaptureListWord(const char* key);

} // namespace Pictorion
