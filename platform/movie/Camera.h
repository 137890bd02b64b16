#pragma once
// Cameras: the capture devices of this machine and live pictures from one
// of them. A camera is a video4linux2 node (/dev/video*) that can capture,
// read through libavdevice, or a libavfilter source ("lavfi:testsrc")
// standing in for one. Pictures come out as 32-bit surfaces of the size
// asked for, scaled through libswscale.
//
// DAUBERY_VIDEO_IN chooses the cameras of a run: "lavfi:<graph>" gives one
// test camera, "/dev/videoN" that node only, "none" no camera at all;
// without it the /dev/video* nodes are looked at. Other values give no
// camera.

#include "platform/core/Status.h"
#include "platform/gfx/Surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// The camera cannot be had: another program holds it.
inline constexpr Status kCameraBusy = 1301;
// The source names no camera this layer can open.
inline constexpr Status kCameraUnavailable = -9405;

struct CameraInfo {
    std::string source; // "lavfi:..." or a /dev/video path
    std::string name;   // what the child sees
    bool operator==(const CameraInfo&) const = default;
};

// Whether a source is one this layer opens: "lavfi:" followed by a graph,
// or a path under /dev/ named video<N>.
bool cameraSourceAccepted(const std::string& source);

// The cameras of this run (see above), in source order.
std::vector<CameraInfo> listCameras();

// The /dev/video* nodes of a folder that answer VIDIOC_QUERYCAP with the
// capture capability, with the names they give. A test passes its own
// folder; the real one is /dev.
std::vector<CameraInfo> scanVideoNodes(const std::string& folder);

// Whether another program holds the camera: opening it answers EBUSY.
// Sources other than device nodes are never busy.
bool cameraInUseElsewhere(const std::string& source);

class CameraStream {
  public:
    // Opens the camera at that picture size (even sides) and rate.
    // kCameraUnavailable for a source not accepted or that does not open,
    // kCameraBusy when another program holds it, kStatusParam for bad
    // sizes.
    static Status open(const std::string& source, int width, int height, int framesPerSecond,
                       std::unique_ptr<CameraStream>* out);
    ~CameraStream();
    CameraStream(const CameraStream&) = delete;
    CameraStream& operator=(const CameraStream&) = delete;

    int width() const;
    int height() const;
    // The next picture when one is ready: kStatusOK with the picture (the
    // same surface each time, overwritten), 1 when none is ready yet
    // (a device node), kCameraUnavailable when the camera went away.
    // A filter source makes a new picture at every call.
    Status read(SurfaceRef* out);

    struct State;

  private:
    explicit CameraStream(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace plat
