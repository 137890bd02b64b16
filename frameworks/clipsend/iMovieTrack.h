#pragma once
// Clips: one movie file each in the bundle's clip folder. A file clip is a
// DV stream file that exists already and is copied in; a provided clip is
// written at flush time by a provider. The file parser reads a movie
// file's frame count, duration and video standard.

#include "frameworks/clipsend/ClipsendTypes.h"
#include "frameworks/clipsend/iMovieKeywords.h"

#include <memory>
#include <optional>
#include <string>

namespace plat {
class Movie;
}

// What a progress report goes to; a true answer asks to stop.
class iMovieExportProgressObserver {
  public:
    virtual ~iMovieExportProgressObserver() = default;
    virtual bool shouldCancelProcess(int process, const std::string& name,
                                     const std::string& description, int notification,
                                     double whichIsDoneBy, int* progressState) = 0;
};

// Objects that pass progress on to an observer.
class iMovieExportProgressNotifier {
  public:
    virtual ~iMovieExportProgressNotifier() = default;
    virtual void setProgressObserver(std::shared_ptr<iMovieExportProgressObserver> observer) = 0;
};

// What writes one clip file on demand (the track provider protocol).
class iMovieTrackProviding {
  public:
    virtual ~iMovieTrackProviding() = default;
    // Writes the clip at `path` in the standard; true when it was written.
    virtual bool writeTrack(const std::string& trackName, int videoStandardID,
                            const std::string& path) = 0;
    // The clip's length in seconds.
    virtual double duration() = 0;
};

// What the project and the exporter ask of a clip.
class iMovieProjectTrack {
  public:
    virtual ~iMovieProjectTrack() = default;
    virtual std::string trackName() = 0;
    virtual std::string filename() const = 0;
    virtual double duration() = 0;
    virtual unsigned frameCount() const = 0;
    virtual int videoStandardID() const = 0;
    virtual void setVideoStandardID(int standardID) = 0;
    virtual bool videoStandardIsReadOnly() const = 0;
};

class iMovieTrackFileParser : public iMovieFileAccessor {
  public:
    // Opens the movie file; raises the platform's status when it cannot.
    static std::unique_ptr<iMovieTrackFileParser> parserWithContentsOfFile(const std::string& path);
    explicit iMovieTrackFileParser(const std::string& path);
    ~iMovieTrackFileParser() override;

    // Pictures of the first picture track (0 without one).
    unsigned frameCount() const;
    // Whole seconds, rounded toward zero.
    double duration() const;
    int videoStandardID() const;
    static double durationOfQTMovie(const plat::Movie& movie);
    // A duration of units at a time scale in whole seconds.
    static double wholeSeconds(TimeValue duration, TimeScale scale);
    // The standard of a frame size.
    static int videoStandardForSize(int width, int height);

  private:
    std::unique_ptr<plat::Movie> _QTMovie;
    int64_t _videoSamples = 0;
};

class iMovieTrack : public iMovieProjectTrack {
  public:
    static std::shared_ptr<iMovieTrack> trackWithContentsOfFile(
        const std::string& path, const std::optional<std::string>& trackName = std::nullopt);
    static std::shared_ptr<iMovieTrack> trackWithName(const std::string& name,
                                                      const std::string& fileName,
                                                      std::shared_ptr<iMovieTrackProviding> provider);

    iMovieTrack();
    ~iMovieTrack() override;

    std::string trackName() override;
    void setTrackName(const std::optional<std::string>& name);
    std::string filename() const override { return _filename; }
    void setFilename(const std::string& name);
    // The path made unique in its folder (kept as it is for standard 100,
    // without its extension); the clip's file name becomes its last part.
    std::string pathByMakingUniqueFilename(const std::string& path);
    double duration() override { return 0.0; }

    virtual bool writeToFileMakingUnique(const std::string& path) = 0;
    virtual void setProgressObserver(std::shared_ptr<iMovieExportProgressObserver> observer) = 0;

  protected:
    std::string _filename;
    std::optional<std::string> _trackName;
    iMovieFileAccessor _keywords;
};

class iMovieFileTrack : public iMovieTrack {
  public:
    iMovieFileTrack(const std::string& path, const std::optional<std::string>& trackName);

    unsigned frameCount() const override { return _frameCount; }
    int videoStandardID() const override { return _videoStandardID; }
    // -8885 for another standard than its own.
    void setVideoStandardID(int standardID) override;
    bool videoStandardIsReadOnly() const override { return true; }
    double duration() override;
    void setProgressObserver(std::shared_ptr<iMovieExportProgressObserver> observer) override;
    // Copies the source file under a unique name, reporting process 1;
    // -8884 when the observer asks to stop.
    bool writeToFileMakingUnique(const std::string& path) override;

  private:
    std::string _sourceFilePath;
    int _videoStandardID = 0;
    unsigned _frameCount = 0;
    std::shared_ptr<iMovieExportProgressObserver> _progressObserver;
};

class iMovieProvidedTrack : public iMovieTrack {
  public:
    iMovieProvidedTrack(const std::string& name, const std::string& fileName,
                        std::shared_ptr<iMovieTrackProviding> provider);
    ~iMovieProvidedTrack() override;

    unsigned frameCount() const override;
    int videoStandardID() const override { return _videoStandardID; }
    void setVideoStandardID(int standardID) override;
    bool videoStandardIsReadOnly() const override { return false; }
    double duration() override;
    void setProgressObserver(std::shared_ptr<iMovieExportProgressObserver> observer) override;
    bool writeToFileMakingUnique(const std::string& path) override;

  private:
    std::unique_ptr<iMovieTrackFileParser> _parser;
    std::shared_ptr<iMovieTrackProviding> _provider;
    int _videoStandardID = 0;
};
