/*
 * Checks which camera sources are accepted, how the listing follows an environment variable and a
 * folder scan, and what opening and reading a stream gives. Sources are plain strings, either a
 * device path or a name with the lavfi: prefix, and the same strings go to the acceptance check,
 * the listing and CameraStream::open. The listing tests set the variable through a guard that puts
 * the old value back, as the environment is shared by the whole process.
 */
#include "platform/movie/Camera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Sets the variable, or removes it for a null value, until the end of the enclosing scope. Two
// guards must be nested, not interleaved, or the wrong value is restored.
struct VideoIn {
    explicit VideoIn(const char* value) {
        // The old value is copied before setenv runs, because the pointer getenv returned may not
        // outlive the change.
        if (const char* old = std::getenv("DAUBERY_VIDEO_IN")) saved = old, had = true;
        if (value) setenv("DAUBERY_VIDEO_IN", value, 1);
        else unsetenv("DAUBERY_VIDEO_IN");
    }
    ~VideoIn() {
        if (had) setenv("DAUBERY_VIDEO_IN", saved.c_str(), 1);
        else unsetenv("DAUBERY_VIDEO_IN");
    }
    std::string saved;
    // Tells a variable that was unset from one set to an empty string, which saved alone can't do.
    bool had = false;
};

TEST(Camera, SourcesAccepted) {
    struct Case {
        const char* source;
        bool accepted;
    } cases[] = {
        {"lavfi:testsrc", true},
        {"lavfi:", false},
        {"/dev/video0", true},
        {"/dev/video12", true},
        {"/dev/video", false},
        {"/dev/videoX", false},
        {"/dev/sda", false},
        {"/tmp/video0", false},
        {"/dev/../dev/video0", false},
        {"file:/etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::cameraSourceAccepted(c.source), c.accepted) << c.source;
}

TEST(Camera, TheRunsCamerasFollowTheSetting) {
    {
        VideoIn in("lavfi:testsrc");
        const auto cameras = plat::listCameras();
        ASSERT_EQ(cameras.size(), 1u);
        EXPECT_EQ(cameras[0].source, "lavfi:testsrc");
        EXPECT_EQ(cameras[0].name, "Test Camera");
    }
    for (const char* none : {"none", "rtsp://somewhere", "/dev/video999"}) {
        VideoIn in(none);
        EXPECT_TRUE(plat::listCameras().empty()) << none;
    }
}

TEST(Camera, AFolderWithoutCaptureNodesHasNoCameras) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("cameras-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Plain files named like nodes answer no capability query.
    std::ofstream(folder / "video0") << "x";
    std::ofstream(folder / "video1") << "x";
    EXPECT_TRUE(plat::scanVideoNodes(folder.string()).empty());
    std::filesystem::remove_all(folder);
}

TEST(Camera, ATestSourceGivesPicturesOfTheSizeAsked) {
    std::unique_ptr<plat::CameraStream> stream;
    ASSERT_EQ(plat::CameraStream::open("lavfi:testsrc", 640, 480, 25, &stream), plat::kStatusOK);
    ASSERT_TRUE(stream);
    plat::SurfaceRef first, second;
    ASSERT_EQ(stream->read(&first), plat::kStatusOK);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 640);
    EXPECT_EQ(first->height(), 480);
    EXPECT_EQ(first->depth(), 32);
    // testsrc is colourful and opaque, and it moves from one picture to the next.
    const uint32_t corner = first->pixel(5, 5);
    EXPECT_EQ(corner >> 24, 0xFFu);
    // Copied out so that the comparison holds whatever memory the second picture is drawn into.
    const std::vector<uint8_t> before(first->data(), first->data() + first->rowBytes() * 480);
    ASSERT_EQ(stream->read(&second), plat::kStatusOK);
    EXPECT_NE(std::vector<uint8_t>(second->data(), second->data() + second->rowBytes() * 480), before);
}

TEST(Camera, OpeningFailures) {
    std::unique_ptr<plat::CameraStream> stream;
    struct Case {
        const char* source;
        int width, height;
        plat::Status status;
    } cases[] = {
        {"lavfi:testsrc", 641, 480, plat::kStatusParam},
        {"lavfi:testsrc", 0, 480, plat::kStatusParam},
        {"lavfi:nosuchfilter", 640, 480, plat::kCameraUnavailable},
        {"/dev/video999", 640, 480, plat::kCameraUnavailable},
        {"/etc/passwd", 640, 480, plat::kCameraUnavailable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::CameraStream::open(c.source, c.width, c.height, 25, &stream), c.status)
            << c.source;
        // One stream pointer serves every case, so each failed open has to leave it empty.
        EXPECT_FALSE(stream);
    }
    EXPECT_FALSE(plat::cameraInUseElsewhere("lavfi:testsrc"));
    EXPECT_FALSE(plat::cameraInUseElsewhere("/dev/video999"));
}

} // namespace
