#pragma once
// Track providers: what writes a clip file at flush time. The movie
// providers convert a movie file through a registered export component:
// a DV stream of the project's standard ('dvc!'), or an MPEG-4 file for a
// pocket player ('mpg4'), fed by the movie's data sources; the wrapper
// hands the work to a caller's table of procedures.

#include "frameworks/clipsend/MovieExportComponent.h"
#include "frameworks/clipsend/iMovieTrack.h"

#include <memory>
#include <string>
#include <vector>

// The sound of a DV stream made from a movie.
struct iMovieExportDVStreamDescription {
    double audioSampleRate = 44100.0;
    uint8_t audioIsLocked = 0;
};

class MovieDataSource;
namespace plat {
class Movie;
}

// Base of the providers that convert through an export component: the
// component's settings from the clip's description and standard, the
// conversion's progress turned into reports of process 1.
class iMovieTrackProvider : public iMovieTrackProviding, public iMovieExportProgressNotifier {
  public:
    // NULL takes the default description.
    explicit iMovieTrackProvider(const iMovieExportDVStreamDescription* description);
    ~iMovieTrackProvider() override;

    void setProgressObserver(std::shared_ptr<iMovieExportProgressObserver> observer) override {
        _progressObserver = std::move(observer);
    }
    void setTrackName(const std::string& name) { _trackName = name; }
    // The export component, opened on first use; -114 when none is there.
    MovieExportComponent& exporter();

    // Makes an empty file at the path (only a file or link standing there
    // goes; -8887 when it cannot be made), sets the component up for the
    // standard and converts. A failure removes the partial clip and is
    // raised again.
    bool writeTrack(const std::string& trackName, int videoStandardID,
                    const std::string& path) override;
    double duration() override { return 0.0; }

    // The provider's progress procedure (the provider as refcon).
    static OSStatus progressProc(plat::Movie* movie, int16_t message, int16_t operation,
                                 Fixed percentDone, intptr_t refcon);

  protected:
    virtual OSType exporterSubtype() const { return kDVStreamExportSubtype; }
    virtual void prepareForExport() {}
    virtual void unprepareForExport() {}
    virtual void setupProgressProc(MovieProgressProc, intptr_t) {}
    // Writes the clip through the component; the base has no way to.
    virtual void exportToFile(const std::string& path);
    // The DV settings ('dvcv', 'ssrt', 'lock' at the top level; -114 when
    // the component lacks one) and the progress procedure.
    virtual void _setupForVideoStandard(int videoStandardID);
    void _setupProgress(intptr_t refcon) { setupProgressProc(&progressProc, refcon); }

    std::unique_ptr<MovieExportComponent> _exporter;
    iMovieExportDVStreamDescription _DVStreamDescription;
    std::shared_ptr<iMovieExportProgressObserver> _progressObserver;
    std::string _trackName;
};

// Conversion from procedures: the component asks the data sources.
class iMovieTrackProviderFromProcedures : public iMovieTrackProvider {
  public:
    using iMovieTrackProvider::iMovieTrackProvider;
    ~iMovieTrackProviderFromProcedures() override;
    // None is ignored.
    void addDataSource(std::unique_ptr<MovieDataSource> source);
    const std::vector<std::unique_ptr<MovieDataSource>>& dataSources() const { return _dataSources; }

  protected:
    void prepareForExport() override;
    void unprepareForExport() override;
    // Given to the last data source only.
    void setupProgressProc(MovieProgressProc proc, intptr_t refcon) override;
    void exportToFile(const std::string& path) override;

    std::vector<std::unique_ptr<MovieDataSource>> _dataSources;
};

// A DV stream from a movie file, through the movie's sound source (when it
// has a sound track) and its picture source.
class iMovieTrackProviderFromMovieViaProc : public iMovieTrackProviderFromProcedures {
  public:
    // Opens the movie file; raises the platform's status when it cannot.
    iMovieTrackProviderFromMovieViaProc(const std::string& moviePath,
                                        const iMovieExportDVStreamDescription* description);
    ~iMovieTrackProviderFromMovieViaProc() override;
    // Whole seconds.
    double duration() override;

  protected:
    std::unique_ptr<plat::Movie> _QTMovie;
};

// An MPEG-4 file for a pocket player (standard 100) from a movie file. A
// movie without sound gets a silent sound track in the file; the movie
// itself is left as it is.
class iPodTrackProviderFromMovieViaProc : public iMovieTrackProviderFromMovieViaProc {
  public:
    using iMovieTrackProviderFromMovieViaProc::iMovieTrackProviderFromMovieViaProc;

  protected:
    OSType exporterSubtype() const override { return kMPEG4ExportSubtype; }
    // Standard 100: 'wdth' 320 and 'hegt' 240 (16.16), 'drat' 64,000 bytes
    // a second with high minimum qualities under 'vide', 'ssrt' under
    // 'soun'. Any other standard: the DV settings, which the MPEG-4
    // component lacks (-114).
    void _setupForVideoStandard(int videoStandardID) override;
};

// A DV stream by the component's own export of the whole movie.
class iMovieTrackProviderFromQTMovie : public iMovieTrackProvider {
  public:
    // Opens the movie file; raises the platform's status when it cannot.
    iMovieTrackProviderFromQTMovie(const std::string& moviePath,
                                   const iMovieExportDVStreamDescription* description);
    ~iMovieTrackProviderFromQTMovie() override;
    double duration() override;

  protected:
    void setupProgressProc(MovieProgressProc proc, intptr_t refcon) override;
    void exportToFile(const std::string& path) override;

  private:
    std::unique_ptr<plat::Movie> _QTMovie;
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
