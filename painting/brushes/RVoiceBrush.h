#pragma once
// Pictorion::RVoiceBrush: a real-media brush that paints with the child's
// voice while the button is held. Every move asks the brush's voice-input
// monitor for its latest analysis of the microphone, takes the loudest band
// and its level as a frequency and an amplitude, shifts the hue of the
// stroke's colour by the frequency, and lets both drive the size, shape and
// scatter of what the numbered members draw (RCustomVoiceBrush.h). The
// microphone is open only during a stroke. The hands-free brushes
// (RHandsFreeBrush.h) derive from it.
//
// Shapes of the members, by number, in the tool rectangle moved by the
// walk's step (s is the size choice, jitter OscillationOffset's pair, n a
// growth on every side):
//   1  filled oval while there is sound, growing with the frequency
//   2  outline while there is sound, growing with the amplitude
//   3  outline while there is pitch, growing with the frequency
//   4  inverted oval with both, growing with the frequency
//   5  a filled oval per band up to the highest band seen, scattered
//   6  outline stretched by the amplitude against the jitter
//   7  an outline per band, its hue and growth from the band's level
//   8  outline grown by the amplitude, its pen by the frequency
//   9  inverted oval and outline grown by the amplitude / (6 / s)
//   10 a line from the last end to the rectangle's corner plus the jitter

#include "painting/brushes/HSVColor.h"
#include "painting/brushes/RRealMedia.h"

#include <cstdint>
#include <memory>

class VoiceInputMonitor;

namespace Pictorion {

class RVoiceBrush : public RRealMedia {
  public:
    static constexpr int16_t kCursorId = 10021;
    static constexpr uint16_t kBands = 512;
    // Below this amplitude a voice brush hears silence.
    static constexpr float kSilentAmplitude = 5.0f;
    static constexpr const char* kFrequencyBiasKey = "frequencyBias";
    static constexpr const char* kAmplitudeBiasKey = "amplitudeBias";

    RVoiceBrush(uint32_t toolId, int16_t iconId);
    // Closes and frees the monitor.
    ~RVoiceBrush() override;

    // "frequencyBias" and "amplitudeBias" of the tool's section (a value
    // below 0 reads as 0), then the real-media keys.
    int32_t ReadMaxMovement(uint32_t id) override;
    // RRealMedia's; the first time, the monitor with its analysis timer.
    int32_t BeginUseRect(int32_t port, int32_t second, dcRect r) override;
    // RRealMedia's press, then the microphone opens, the stroke's colour is
    // taken and the brush becomes active; the stroke cursor's build.
    int32_t MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) override;
    // The microphone closes and the brush is no longer active.
    int16_t MouseUp(int32_t point, memObject* updateRegion) override;
    // One analysis, then RRealMedia's move; the update region becomes its
    // bounds within the clip's bounds.
    void MoveTo(int32_t point, memObject* updateRegion) override;
    // RRealMedia's dab while active.
    void Draw(int32_t dx, int32_t dy, memObject* updateRegion) override;
    void GetPaintColor(uint8_t* red, uint8_t* green, uint8_t* blue) override;
    // (21 - min(20, frequency / s)) x spatter; 0 without spatter.
    int16_t ShouldPaintPixel() override;
    // A jump of rand() mod min(amplitude x s, oscillation) pixels in a
    // random direction.
    void OscillationOffset(int16_t* dx, int16_t* dy) override;

    virtual float FrequencyFactor();
    virtual float AmplitudeFactor();

    // ---- what the members and the tests read ----
    VoiceInputMonitor* Monitor() const { return mMonitor.get(); }
    bool Active() const { return mActive != 0; }
    float Amplitude() const { return mAmplitude; }
    float Frequency() const { return mFrequency; }
    tRGB8 CurrentColor() const { return mCurrentColor; }
    tRGB8 BaseColor() const { return mBaseColor; }
    int16_t HighestBand() const { return mHighestBand; }
    int16_t HighestLevel() const { return mHighestLevel; }
    int16_t FrequencyBias() const { return mFrequencyBias; }
    int16_t AmplitudeBias() const { return mAmplitudeBias; }
    const uint16_t* Spectrum() const { return mSpectrum; }

  protected:
    // Creates the monitor and starts its timer, when there is none.
    void StartMonitor();
    // The spectrum of the monitor's latest analysis; the loudest band and
    // its level (both 0 before the first analysis).
    virtual void AnalyseVoice(uint16_t* band, uint16_t* level);
    // The base colour with its hue moved by `degrees`, mod 360.
    tRGB8 ShiftedHue(int degrees) const;
    // The size choice the shapes scale by (at least 1).
    int16_t SizeChoice() const { return mPadChoice > 0 ? mPadChoice : 1; }
    // A member's step: the frame (rectangle moved, port and clip, pen) and
    // its shape. `handsFree` picks the hands-free brushes' shapes where
    // they differ.
    void DrawMember(int member, int32_t dx, int32_t dy, memObject* updateRegion, bool handsFree);
    // The press of member 10: the line starts at the point.
    void StartLine(int32_t point) { mLineEnd = point; }
    // Members 1 to 9: no pad; the tool's size is brushID when it is from 1
    // to 127, else the member's default.
    int16_t SizeFromBrushID(int16_t defaultSize);
    // Something was drawn since the flag was last cleared.
    bool mDrew = false;

    std::unique_ptr<VoiceInputMonitor> mMonitor;
    uint16_t mSpectrum[kBands] = {};
    int16_t mHighestLevel = 0;
    int16_t mHighestBand = 0;
    uint16_t mPeakBand = 0;
    uint16_t mLevel = 0;
    float mAmplitude = 0;
    float mFrequency = 0;
    int16_t mActive = 0;
    tRGB8 mCurrentColor{};
    tRGB8 mBaseColor{};
    uint32_t mStepCounter = 0;
    uint32_t mTimeStamp = 0;
    int16_t mFrequencyBias = 1;
    int16_t mAmplitudeBias = 1;
    // Member 10's last end.
    int32_t mLineEnd = 0;

  private:
    void drawShape(int member, bool handsFree, memObject* updateRegion);
};

} // namespace Pictorion
