/*
 * Carries the program's movie export calls over to the exporter library's C functions, converting
 * handles, strings and number types on the way. Most methods forward one call and return its
 * status unchanged. The progress observer needs more: a heap-allocated ObserverHolder keeps a copy
 * of it and translates each callback until it is released.
 */
#include "app/ProgramVideoEditor.h"

#include "frameworks/clipsend/ClipsendExports.h"

#include <cmath>

namespace Pictorion {

namespace {

// The export job's observer behind Clipsend's observer table: progress as
// 16.16 fixed, the state as the dialog's percentage.
struct ObserverHolder {
    // A copy, so the caller's observer structure need not outlive SetProgressObserver.
    IMovieProgressObserver observer;

    static bool shouldCancel(void* info, int process, const char* name, const char* description,
                             int notification, double progress, int* state) {
        auto* self = static_cast<ObserverHolder*>(info);
        // An observer without this callback never cancels, and state is left as it was.
        if (!self->observer.shouldCancel) return false;
        // The library's state is an int and the observer's an int16_t, so the value goes through
        // shown and is written back afterwards, whether or not the observer cancels. A null state
        // is passed on as null.
        int16_t shown = state ? int16_t(*state) : 0;
        // Progress is scaled by 65536 and rounded, so 0.5 is handed over as 32768 and 1.0 as
        // 65536.
        const bool cancel = self->observer.shouldCancel(self->observer.info, process, name, description,
                                                        notification, int32_t(std::lround(progress * 65536.0)),
                                                        state ? &shown : nullptr);
        if (state) *state = shown;
        return cancel;
    }
    static void release(void* info) {
        auto* self = static_cast<ObserverHolder*>(info);
        // The observer's own release runs first, while the holder that stores it still exists;
        // after the delete, info must not be used again.
        if (self->observer.release) self->observer.release(self->observer.info);
        delete self;
    }
};

class ClipsendFramework final : public IMovieExportFramework {
  public:
    iMovieExporterRef New() override {
        return reinterpret_cast<iMovieExporterRef>(iMovieExporterNew());
    }
    int32_t Dispose(iMovieExporterRef exporter) override { return iMovieExporterDispose(ref(exporter)); }
    int32_t GetDefaultVideoStandardID() override { return iMovieExportGetDefaultVideoStandardID(); }
    DVStreamDescription GetDefaultDVStreamDescription() override {
        const auto* description = iMovieExportGetDefaultDVStreamDescription();
        return DVStreamDescription{description->audioSampleRate, description->audioIsLocked};
    }
    int32_t SetProgressObserver(iMovieExporterRef exporter, const IMovieProgressObserver* observer) override {
        // A null observer takes the present one off, and no holder is made.
        if (!observer) return iMovieExporterSetProgressObserver(ref(exporter), nullptr);
        auto* holder = new ObserverHolder{*observer};
        // Balances the release call that ObserverHolder::release makes later.
        if (observer->retain) observer->retain(observer->info);
        iMovieExporterProgressObserver table;
        table.info = holder;
        table.release = &ObserverHolder::release;
        table.shouldCancelProcess = &ObserverHolder::shouldCancel;
        const int32_t status = iMovieExporterSetProgressObserver(ref(exporter), &table);
        // After a refusal the holder is freed here, which also undoes the retain. On success it
        // belongs to the exporter, which frees it through table.release.
        if (status != 0) ObserverHolder::release(holder);
        return status;
    }
    int32_t SetDestination(iMovieExporterRef exporter, const std::string& project, int32_t* standard,
                           uint32_t mode, bool projectBundle) override {
        // The standard goes in and comes out through wanted: the caller's choice is offered, or
        // the default when standard is null, and whatever the library leaves there is written back
        // even if the call fails.
        int wanted = standard ? int(*standard) : iMovieExportGetDefaultVideoStandardID();
        const int32_t status =
            iMovieExporterSetDestination(ref(exporter), project.c_str(), &wanted, int(mode), projectBundle);
        if (standard) *standard = wanted;
        return status;
    }
    int32_t AddTrackFromQTMovie(iMovieExporterRef exporter, const std::string& movie, const std::string& name,
                                const DVStreamDescription& description) override {
        // Rebuilt field by field as the library's own type; it lives only for the length of the
        // call.
        const iMovieExportDVStreamDescription own{description.audioSampleRate, description.audioIsLocked};
        return iMovieExporterAddTrackFromQTMovie(ref(exporter), movie.c_str(), name.c_str(), &own);
    }
    int32_t Flush(iMovieExporterRef exporter, bool atomically, bool uniqueDestination,
                  bool checkFreeSpace) override {
        return iMovieExporterFlush(ref(exporter), atomically, uniqueDestination, checkFreeSpace);
    }
    double GetEstimatedByteSize(iMovieExporterRef exporter) override {
        return iMovieExporterGetEstimatedByteSize(ref(exporter));
    }
    std::string GetTemporaryDirectory() override { return iMovieExportGetTemporaryDirectoryPath(); }

  private:
    // The handle type inside the namespace and the global one share a name but are distinct types.
    // The cast changes only the type, and New makes the opposite one.
    static ::iMovieExporterRef ref(iMovieExporterRef exporter) {
        return reinterpret_cast<::iMovieExporterRef>(exporter);
    }
};

} // namespace

IMovieExportFramework& ProgramVideoEditor() {
    // Made on the first call and shared by all later ones, so callers may keep the reference but
    // do not own the object.
    static ClipsendFramework framework;
    return framework;
}

} // namespace Pictorion
