#pragma once
// The program's side of the font-image tool: listens under the connection
// name, starts the tool, answers its questions, takes in the images and the
// reports of bad and crashing fonts, starts the tool again after a crash
// from the next font on, and tells its delegate what happened. A crash is
// the tool's report, the tool ending by a signal, or the tool falling
// silent for kRenderWatchdog after announcing a font: each counts on the
// last font announced. A tool that cannot be started, or ends without
// success, ends the run; every wait ends with it.

#include "platform/core/Value.h"
#include "platform/ipc/ToolConnection.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Pictorion {

class RLoadTaskDelegate {
  public:
    virtual ~RLoadTaskDelegate() = default;
    // The font crashed the tool or the cache marks it bad; the index counts
    // the tool's list, the name finds it in the program's.
    virtual void FontFailed(uint32_t index, const std::string& name) = 0;
    // The tool completed a run.
    virtual void ProvidingFinished(bool allFromCache) = 0;
    // The run ended without the tool completing it.
    virtual void ProvidingStopped() {}
};

class RFontImageConsumer final : private plat::ToolConnection::Handler {
  public:
    // Where images go and where the cache copy comes from (both called on
    // the connection's thread).
    using ImageSink = std::function<void(plat::ValueRef image)>;
    using CacheSource = std::function<plat::ValueRef()>;

    // Null when the connection cannot be made.
    static std::unique_ptr<RFontImageConsumer> Create(RLoadTaskDelegate* delegate,
                                                      ImageSink container,
                                                      CacheSource cacheContainer,
                                                      std::filesystem::path toolPath,
                                                      std::chrono::milliseconds watchdog);
    ~RFontImageConsumer() override;

    // Starts the tool unless a run is in progress or has succeeded. A run
    // that broke off counts as in progress (it is not started again) but
    // ends every wait.
    void run();
    // Until the run succeeded or ended.
    void waitForSuccess();
    bool fillSuccessed() const;
    bool isInProgress() const;

    // The connection name, "Daubery <pid>".
    const std::string& connectionName() const { return name_; }
    plat::ToolConnection& connection() { return *connection_; }

  private:
    RFontImageConsumer(RLoadTaskDelegate* delegate, ImageSink container, CacheSource cache,
                       std::filesystem::path toolPath, std::string name,
                       std::chrono::milliseconds watchdog);
    plat::ValueRef toolMessage(const plat::Value& message) override;
    void toolEnded(const plat::ToolEnd& end) override;
    void crashedOn(uint32_t index, const std::string& name);
    void launch();
    void finish(bool succeeded);

    RLoadTaskDelegate* delegate_;
    ImageSink container_;
    CacheSource cacheContainer_;
    std::filesystem::path toolPath_;
    std::string name_;
    std::chrono::milliseconds watchdog_;
    std::unique_ptr<plat::ToolConnection> connection_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool fillSuccessed_ = false;
    bool isInProgress_ = false;
    bool ended_ = false; // the run is over, with or without success
    uint32_t startFontIndex_ = 0;
    // The font announced last in this tool's life, and whether it was
    // already reported as crashed.
    bool announced_ = false;
    uint32_t announcedIndex_ = 0;
    std::string announcedName_;
    bool restart_ = false;
    unsigned launches_ = 0;
};

} // namespace Pictorion
