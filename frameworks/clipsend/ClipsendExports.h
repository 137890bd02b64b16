#pragma once
// The framework's exported functions: plain calls over an opaque exporter
// reference. Each sends one message to the exporter and turns a failure
// raised inside into its status (-1 for a failure that carries none).

#include "frameworks/clipsend/iMovieTrackProvider.h"

#include <cstdint>

class iMovieExporter;
using iMovieExporterRef = iMovieExporter*;

// A caller's progress observer table.
struct iMovieExporterProgressObserver {
    void* info = nullptr;
    void* (*retain)(void* info) = nullptr;
    void (*release)(void* info) = nullptr;
    bool (*shouldCancelProcess)(void* info, int process, const char* name, const char* description,
                                int notification, double progress, int* progressState) = nullptr;
};

iMovieExporterRef iMovieExporterNew();
OSStatus iMovieExporterDispose(iMovieExporterRef exporter);
OSStatus iMovieExporterSetDestination(iMovieExporterRef exporter, const char* projectPath,
                                      int* videoStandardID, int mode, bool hdFormat);
OSStatus iMovieExporterAddTrackFromDVFile(iMovieExporterRef exporter, const char* path);
OSStatus iMovieExporterAddTrackFromQTMovie(iMovieExporterRef exporter, const char* moviePath,
                                           const char* name,
                                           const iMovieExportDVStreamDescription* description);
OSStatus iMovieExporterAddTrackFromProvider(iMovieExporterRef exporter,
                                            const iMovieExporterTrackProvider* provider,
                                            const char* name);
OSStatus iMovieExporterSetProgressObserver(iMovieExporterRef exporter,
                                           const iMovieExporterProgressObserver* observer);
double iMovieExporterGetEstimatedByteSize(iMovieExporterRef exporter);
OSStatus iMovieExporterFlush(iMovieExporterRef exporter, bool atomically, bool uniqueDestination,
                             bool checkFreeDiskSpace);
// The working folder, made on first use (the same path on every call).
const char* iMovieExportGetTemporaryDirectoryPath();
// Free bytes of the volume of the nearest existing folder of the path.
double iMovieExportGetFreeDiskBytesAtPath(const char* path);
double iMovieExportGetBytesForDuration(double seconds);
const iMovieExportDVStreamDescription* iMovieExportGetDefaultDVStreamDescription();
double iMovieExportGetProgressPercentMin();
double iMovieExportGetProgressPercentMax();
int iMovieExportGetDefaultVideoStandardID();

// The adopted observer table behind the exporter's observer.
class iMovieExportProgressObserverWrapper : public iMovieExportProgressObserver {
  public:
    // -50 for a NULL table.
    static std::shared_ptr<iMovieExportProgressObserverWrapper> observerWithNativeObserver(
        const iMovieExporterProgressObserver* observer);
    ~iMovieExportProgressObserverWrapper() override;
    void setNativeObserver(const iMovieExporterProgressObserver* observer);
    bool shouldCancelProcess(int process, const std::string& name, const std::string& description,
                             int notification, double whichIsDoneBy, int* progressState) override;

  private:
    iMovieExporterProgressObserver _table;
};
