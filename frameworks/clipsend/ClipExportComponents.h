#pragma once
// The two clip converters, registered as movie export components: 'dvc!'
// writes a DV stream (FFmpeg's dvvideo and "dv" muxer, NTSC or PAL by its
// 'dvcv' setting, the sound at its 'ssrt' rate where the standard takes
// it), 'mpg4' an MPEG-4 file of the size of its 'vide' settings (H.264 with
// AAC sound, silent AAC for a movie without sound). Both take their input
// from data sources or straight from a movie.

#include "frameworks/clipsend/MovieExportComponent.h"

#include "platform/gfx/Surface.h"

// The makers of the components this framework brings.
inline constexpr OSType kClipsendManufacturer = fourCC("clps");

// What the two converters share: pulling the sound and the pictures from
// the data sources (or the movie) and handing them to a writer.
class ClipMovieExportComponent : public MovieExportComponent {
  public:
    using MovieExportComponent::MovieExportComponent;
    OSStatus fromProceduresToFile(const std::string& path) override;
    OSStatus toFile(const std::string& path, plat::Movie& movie, TimeValue start,
                    TimeValue duration) override;

  protected:
    // The sound rate the writer takes, from the settings.
    virtual int soundRate() const = 0;
    // The output's picture length in seconds when a source gives none.
    virtual double pictureStep() const = 0;
    // Opens the file; the whole sound (interleaved stereo at soundRate())
    // comes before the first picture.
    virtual OSStatus begin(const std::string& path, std::vector<int16_t> stereoSound) = 0;
    // A picture shown from `start` to `end` seconds.
    virtual OSStatus addPicture(const plat::Surface& picture, double start, double end) = 0;
    virtual OSStatus finish() = 0;
    // A 32-bit value of the settings under `parent` (0: the root); 0 when
    // missing.
    uint32_t setting(OSType parent, OSType type) const;

  private:
    OSStatus pullSound(const DataSource& source, std::vector<int16_t>* stereo);
};

class DVStreamMovieExportComponent : public ClipMovieExportComponent {
  public:
    // Root settings: 'dvcv' 1 (NTSC; 0 PAL), 'ssrt' 44100 (16.16), 'lock' 0.
    DVStreamMovieExportComponent();
    ~DVStreamMovieExportComponent() override;
    // The stream's sound rate: NTSC takes 48 kHz only, PAL 48, 44.1 or
    // 32 kHz (another wish gives 44.1 kHz).
    static int soundRateFor(bool pal, double wished);

  protected:
    int soundRate() const override;
    double pictureStep() const override;
    OSStatus begin(const std::string& path, std::vector<int16_t> stereoSound) override;
    OSStatus addPicture(const plat::Surface& picture, double start, double end) override;
    OSStatus finish() override;

  private:
    bool pal() const;
    struct Writing;
    std::unique_ptr<Writing> writing_;
};

class MPEG4MovieExportComponent : public ClipMovieExportComponent {
  public:
    // 'vide' settings: 'wdth' and 'hegt' 320 x 240 (16.16), 'drat' (data
    // rate, frame duration, spatial and temporal quality); 'soun': 'ssrt'.
    MPEG4MovieExportComponent();
    ~MPEG4MovieExportComponent() override;

  protected:
    int soundRate() const override;
    double pictureStep() const override;
    OSStatus begin(const std::string& path, std::vector<int16_t> stereoSound) override;
    OSStatus addPicture(const plat::Surface& picture, double start, double end) override;
    OSStatus finish() override;

  private:
    struct Writing;
    std::unique_ptr<Writing> writing_;
};
