#pragma once
// Track providers: what writes a clip file at flush time. The movie
// provider converts a movie file into a DV stream of the project's
// standard (pictures repeated at the standard's rate for as long as each
// is shown, the movie's sound resampled to the stream's rate); the
// wrapper hands the work to a caller's table of procedures.

#include "frameworks/clipsend/iMovieTrack.h"

#include <memory>
#include <string>

// The sound of a DV stream made from a movie.
struct iMovieExportDVStreamDescription {
    double audioSampleRate = 44100.0;
    uint8_t audioIsLocked = 0;
};

// Base of the providers that report progress.
class iMovieTrackProvider : public iMovieTrackProviding, public iMovieExportProgressNotifier {
  public:
    void setProgressObserver(std::shared_ptr<iMovieExportProgressObserver> observer) override {
        _progressObserver = std::move(observer);
    }

  protected:
    // A report of process 1 for the clip; raises -8884 on a true answer.
    void report(const std::string& trackName, int notification, double progress);
    std::shared_ptr<iMovieExportProgressObserver> _progressObserver;
};

class iMovieTrackProviderFromQTMovie : public iMovieTrackProvider {
  public:
    // The movie stays the caller's file; it is opened at flush time.
    iMovieTrackProviderFromQTMovie(std::string moviePath,
                                   const iMovieExportDVStreamDescription& description);
    // Writes the DV stream; a partial file is removed when it fails.
    // Raises -114 for a standard that has no DV form, -8884 on a cancel.
    bool writeTrack(const std::string& trackName, int videoStandardID,
                    const std::string& path) override;
    double duration() override;

    // The stream's sound rate: NTSC takes 48 kHz only, PAL 48, 44.1 or
    // 32 kHz (another wish gives 44.1 kHz).
    static int soundRateFor(int videoStandardID, double wished);

  private:
    std::string _moviePath;
    iMovieExportDVStreamDescription _description;
};

// A caller's provider table.
struct iMovieExporterTrackProvider {
    void* info = nullptr;
    void* (*retain)(void* info) = nullptr;
    void (*release)(void* info) = nullptr;
    bool (*writeTrackToURL)(void* info, const char* trackName, int videoStandardID,
                            const char* path) = nullptr;
    double (*duration)(void* info) = nullptr;
};

class iMovieExportTrackProviderWrapper : public iMovieTrackProviding {
  public:
    // -50 for a NULL table.
    static std::shared_ptr<iMovieExportTrackProviderWrapper> providerWrapperWithNativeProvider(
        const iMovieExporterTrackProvider* provider);
    ~iMovieExportTrackProviderWrapper() override;
    void setNativeProvider(const iMovieExporterTrackProvider* provider);
    bool writeTrack(const std::string& trackName, int videoStandardID,
                    const std::string& path) override;
    double duration() override;

  private:
    iMovieExporterTrackProvider _table;
};
