/*
 * Offers the exporter as plain functions on an opaque handle, so that callers deal in status codes
 * instead of exceptions. Functions that answer a status run their body through guarded, which
 * turns whatever is thrown into a code, and instance turns a null handle into such a throw. The
 * handle is the object's own pointer, owned by the caller from iMovieExporterNew to
 * iMovieExporterDispose. The observer wrapper at the end keeps a copy of the caller's callback
 * table and holds its info through the table's retain and release.
 */
#include "frameworks/clipsend/ClipsendExports.h"

#include "frameworks/clipsend/ClipsendWorkingFolder.h"
#include "frameworks/clipsend/iMovieExporter.h"
#include "frameworks/fundora/EXOSStatusError.h"
#include "platform/core/foundation/Exception.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/Volumes.h"

#include <new>
#include <sys/stat.h>

namespace {

// Runs the body and answers its failure's status.
template <typename Body>
OSStatus guarded(Body&& body) {
    try {
        body();
        return noErr;
    } catch (const plat::Exception& e) {
        const OSStatus status = EXOSStatusError::statusError(e);
        // An exception that carries no error status must not be reported as success.
        return status != noErr ? status : kClipsendGeneralError;
    } catch (const std::bad_alloc&) {
        return kClipsendMemoryError;
    } catch (...) {
        return kClipsendGeneralError;
    }
}

iMovieExporter& instance(iMovieExporterRef exporter) {
    // Throws on a null handle, so it may be called only inside guarded.
    if (!exporter) Clipsend::raiseInFunction(kClipsendParamError, "_RefToInstance");
    return *exporter;
}

} // namespace

iMovieExporterRef iMovieExporterNew() {
    try {
        return new iMovieExporter();
    } catch (...) {
        // There is no status to answer here, so a failed construction shows as a null handle.
        return nullptr;
    }
}

OSStatus iMovieExporterDispose(iMovieExporterRef exporter) {
    // A null handle is an error here, unlike a plain delete of null. The handle must not be used
    // afterwards.
    return guarded([&] { delete &instance(exporter); });
}

OSStatus iMovieExporterSetDestination(iMovieExporterRef exporter, const char* projectPath,
                                      int* videoStandardID, int mode, bool hdFormat) {
    return guarded([&] {
        auto& target = instance(exporter);
        if (!projectPath || !videoStandardID)
            Clipsend::raiseInFunction(kClipsendParamError, "iMovieExporterSetDestination");
        target.setDestination(projectPath, videoStandardID, mode, hdFormat, hdFormat);
    });
}

OSStatus iMovieExporterAddTrackFromDVFile(iMovieExporterRef exporter, const char* path) {
    return guarded([&] {
        auto& target = instance(exporter);
        if (!path) Clipsend::raiseInFunction(kClipsendParamError, "iMovieExporterAddTrackFromDVFile");
        target.addTrackFromDVFile(path);
    });
}

OSStatus iMovieExporterAddTrackFromQTMovie(iMovieExporterRef exporter, const char* moviePath,
                                           const char* name,
                                           const iMovieExportDVStreamDescription* description) {
    return guarded([&] {
        auto& target = instance(exporter);
        if (!moviePath || !name)
            Clipsend::raiseInFunction(kClipsendParamError, "iMovieExporterAddTrackFromQTMovie");
        target.addTrackFromQTMovie(moviePath, name, description);
    });
}

OSStatus iMovieExporterAddTrackFromProvider(iMovieExporterRef exporter,
                                            const iMovieExporterTrackProvider* provider,
                                            const char* name) {
    return guarded([&] {
        auto wrapper = iMovieExportTrackProviderWrapper::providerWrapperWithNativeProvider(provider);
        auto& target = instance(exporter);
        // The name is optional here, and null becomes an empty string; the movie variant above
        // insists on one.
        target.addTrackFromProvider(wrapper, name ? name : "");
    });
}

OSStatus iMovieExporterSetProgressObserver(iMovieExporterRef exporter,
                                           const iMovieExporterProgressObserver* observer) {
    return guarded([&] {
        // A null observer raises, so this call cannot be used to clear one. If the exporter is
        // null instead, the wrapper has already retained the observer, and its destructor releases
        // it as the exception unwinds.
        auto wrapper = iMovieExportProgressObserverWrapper::observerWithNativeObserver(observer);
        instance(exporter).setProgressObserver(wrapper);
    });
}

double iMovieExporterGetEstimatedByteSize(iMovieExporterRef exporter) {
    double size = 0;
    // A failure answers 0, which a caller cannot tell from an estimate of 0.
    if (guarded([&] { size = instance(exporter).estimatedByteSize(); }) != noErr) return 0;
    return size;
}

OSStatus iMovieExporterFlush(iMovieExporterRef exporter, bool atomically, bool uniqueDestination,
                             bool checkFreeDiskSpace) {
    // The second and third arguments go on in the opposite order to this function's parameters.
    // All are bool, so the compiler would not notice a mix-up.
    return guarded([&] { instance(exporter).flush(atomically, checkFreeDiskSpace, uniqueDestination, false); });
}

const char* iMovieExportGetTemporaryDirectoryPath() {
    return iMovieExportGetTemporaryDirectory().c_str();
}

double iMovieExportGetFreeDiskBytesAtPath(const char* path) {
    if (!path) return 0;
    // The path need not exist yet: the loop climbs to the nearest existing parent, so /a/b/new
    // with only /a present is measured at /a. lstat does not follow links, so a link counts as
    // existing even when its target is missing.
    std::string where = path;
    struct stat info {};
    while (!where.empty() && where != "/" && ::lstat(where.c_str(), &info) != 0) where = plat::dirName(where);
    uint64_t free = 0;
    if (where.empty() || plat::volumeFreeBytes(where, free) != 0) return 0;
    return double(free);
}

double iMovieExportGetBytesForDuration(double seconds) { return seconds * iMovieExportDVBytesPerSecond; }

const iMovieExportDVStreamDescription* iMovieExportGetDefaultDVStreamDescription() {
    // Static, so the pointer stays valid until the program ends and the caller does not free it.
    static const iMovieExportDVStreamDescription description{};
    return &description;
}

double iMovieExportGetProgressPercentMin() { return 0.0; }
double iMovieExportGetProgressPercentMax() { return 1.0; }
int iMovieExportGetDefaultVideoStandardID() { return iMovieExportVideoStandardNTSC; }

// ---- the observer table

std::shared_ptr<iMovieExportProgressObserverWrapper>
iMovieExportProgressObserverWrapper::observerWithNativeObserver(const iMovieExporterProgressObserver* observer) {
    if (!observer) Clipsend::raiseInFunction(kClipsendParamError, "observerWithNativeObserver:");
    auto wrapper = std::make_shared<iMovieExportProgressObserverWrapper>();
    wrapper->setNativeObserver(observer);
    return wrapper;
}

// Gives back the reference to info through the same path that replaces an observer.
iMovieExportProgressObserverWrapper::~iMovieExportProgressObserverWrapper() { setNativeObserver(nullptr); }

void iMovieExportProgressObserverWrapper::setNativeObserver(const iMovieExporterProgressObserver* observer) {
    // The same info again keeps the table already held, callbacks included. Releasing first could
    // drop the last reference to the very object about to be retained.
    if (observer && observer->info && observer->info == _table.info) return;
    if (_table.release) _table.release(_table.info);
    // Cleared so that the old info cannot be released a second time.
    _table = {};
    if (!observer) return;
    _table = *observer;
    // The pointer that retain answers replaces the given one, and is what the callbacks and
    // release receive later. Without a retain callback, info is kept as given, so the caller has
    // to keep it alive.
    if (observer->retain) _table.info = observer->retain(observer->info);
}

bool iMovieExportProgressObserverWrapper::shouldCancelProcess(int process, const std::string& name,
                                                              const std::string& description,
                                                              int notification, double whichIsDoneBy,
                                                              int* progressState) {
    // An observer without this callback never cancels.
    if (!_table.shouldCancelProcess) return false;
    return _table.shouldCancelProcess(_table.info, process, name.c_str(), description.c_str(), notification,
                                      whichIsDoneBy, progressState);
}
