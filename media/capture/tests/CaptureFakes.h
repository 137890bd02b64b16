#pragma once
// The capture tests' own devices: cameras and microphones a test adds,
// unplugs and marks busy or off.

#include "media/capture/QTECaptureDeviceList.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Pictorion::testing {

struct FakeCaptureDevices : CaptureDeviceSource {
    std::map<CaptureMediaType, std::vector<CaptureDeviceRef>> devices;

    std::vector<CaptureDeviceRef> inputDevices(CaptureMediaType type) override { return devices[type]; }

    CaptureDeviceRef add(CaptureMediaType type, const std::string& id, const std::string& name) {
        auto device = std::make_shared<QTCaptureDevice>(id, name, type);
        devices[type].push_back(device);
        return device;
    }
    void unplug(const CaptureDeviceRef& device) {
        auto& list = devices[device->mediaType()];
        list.erase(std::remove(list.begin(), list.end(), device), list.end());
        device->setConnected(false);
    }
};

// Installs the fakes for a test and puts the program's devices back.
struct FakeCaptureScope {
    std::shared_ptr<FakeCaptureDevices> fake = std::make_shared<FakeCaptureDevices>();
    std::shared_ptr<CaptureDeviceSource> previous = SetCaptureDeviceSource(fake);
    ~FakeCaptureScope() { SetCaptureDeviceSource(previous); }
};

} // namespace Pictorion::testing
