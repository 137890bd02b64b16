/*
 * Turns microphone analysis into strokes. BeginUseRect creates the monitor, and its device runs
 * from MouseDown to MouseUp. Each MoveTo takes one analysis, sets the amplitude, frequency and
 * colour from it, and hands over to the real-media walk; the jitter, spatter and shapes then read
 * those fields. DrawMember sets up port, clip and pen around one step, and drawShape picks the
 * shape by number. Without a press and a running device, MoveTo does nothing.
 */
#include "painting/brushes/RVoiceBrush.h"

#include "painting/tools/ToolServices.h"

#include "audio/VoiceInputMonitor.h"
#include "framework/config/profile.h"
#include "framework/drawing/dcDraw.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/regions.h"
#include "vdriver/packedPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Pictorion {

namespace {

constexpr double kDegree = 0.017453292;
constexpr uint32_t kToolIdCount = 140;

// rand() as the shapes take it: an unsigned 16-bit number.
int rand16() {
    return int(uint16_t(std::rand()));
}

dcRect grown(const dcRect& r, int n) {
    return {int16_t(r.left - n), int16_t(r.top - n), int16_t(r.right + n), int16_t(r.bottom + n)};
}

dcRect grownBy(const dcRect& r, int h, int v) {
    return {int16_t(r.left - h), int16_t(r.top - v), int16_t(r.right + h), int16_t(r.bottom + v)};
}

dcRect moved(const dcRect& r, int dx, int dy) {
    return {int16_t(r.left + dx), int16_t(r.top + dy), int16_t(r.right + dx),
            int16_t(r.bottom + dy)};
}

// An empty a gives b unchanged, so a zero rectangle can start a running union without pulling it
// towards the origin.
dcRect unite(const dcRect& a, const dcRect& b) {
    if (a.left >= a.right || a.top >= a.bottom) return b;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

RVoiceBrush::RVoiceBrush(uint32_t toolId, int16_t iconId) : RRealMedia(toolId, iconId) {}

RVoiceBrush::~RVoiceBrush() {
    if (mMonitor) {
        // The device is closed only if it is running, but the timer is stopped either way, because
        // StartMonitor starts it before any press opens the device.
        if (mMonitor->IsRunning()) mMonitor->CloseDevice();
        mMonitor->StopTimer();
        mMonitor.reset();
    }
}

int32_t RVoiceBrush::ReadMaxMovement(uint32_t id) {
    // An id of 140 or more, or one without a name, keeps the biases as they are and still reads
    // the base class's keys.
    if (const char* section = id < kToolIdCount ? ToolName(id) : nullptr) {
        fileSpec base;
        fileSetToBaseFolder(&base);
        const fileSpec config(base, mConfigName.cString(), fileEncodingPOSIX);
        profileGetShort(&config, section, kFrequencyBiasKey, &mFrequencyBias, -32768, 32767);
        profileGetShort(&config, section, kAmplitudeBiasKey, &mAmplitudeBias, -32768, 32767);
        // A negative bias would make the shapes' growth divisors 0 or less.
        mFrequencyBias = std::max<int16_t>(0, mFrequencyBias);
        mAmplitudeBias = std::max<int16_t>(0, mAmplitudeBias);
    }
    return RRealMedia::ReadMaxMovement(id);
}

void RVoiceBrush::StartMonitor() {
    if (mMonitor) return;
    mMonitor = std::make_unique<VoiceInputMonitor>();
    mMonitor->StartTimer();
    std::fill(std::begin(mSpectrum), std::end(mSpectrum), 0);
}

int32_t RVoiceBrush::BeginUseRect(int32_t port, int32_t second, dcRect r) {
    const int32_t result = RRealMedia::BeginUseRect(port, second, r);
    StartMonitor();
    return result;
}

int32_t RVoiceBrush::MouseDown(int32_t point, memObject* updateRegion, const tToolParams* params) {
    RRealMedia::MouseDown(point, updateRegion, params);
    if (mMonitor && !mMonitor->IsRunning()) mMonitor->OpenDevice();
    mStepCounter = 0;
    mHighestLevel = mHighestBand = 0;
    mAmplitude = mFrequency = 0;
    mTimeStamp = wkxMilliseconds();
    uint8_t r = 0, g = 0, b = 0;
    // The qualified call matters: this class's own GetPaintColor would answer mCurrentColor, which
    // may still be the shifted hue of the last stroke.
    RRealMedia::GetPaintColor(&r, &g, &b);
    mCurrentColor = mBaseColor = {r, g, b};
    mActive = 1;
    mLastPoint = point;
    return BuildCursor(kCursorId);
}

int16_t RVoiceBrush::MouseUp(int32_t point, memObject* updateRegion) {
    if (mMonitor && mMonitor->IsRunning()) mMonitor->CloseDevice();
    // Cleared before the base release, so a Draw reached from there paints nothing.
    mActive = 0;
    return RRealMedia::MouseUp(point, updateRegion);
}

void RVoiceBrush::AnalyseVoice(uint16_t* band, uint16_t* level) {
    std::fill(std::begin(mSpectrum), std::end(mSpectrum), 0);
    uint16_t count = kBands;
    *band = *level = 0;
    // Before the first analysis nothing is written: silence.
    if (mMonitor) mMonitor->Analyse(mSpectrum, &count, band, level);
}

tRGB8 RVoiceBrush::ShiftedHue(int degrees) const {
    tHSV hsv = RGBToHSV(mBaseColor.red, mBaseColor.green, mBaseColor.blue);
    // The remainder keeps its sign, so -30 becomes 330, while 350 + 30 ends at 20. The shift
    // starts from mBaseColor each time, so shifts do not add up over a stroke.
    int hue = int16_t(hsv.hue + int16_t(degrees)) % 360;
    if (hue < 0) hue += 360;
    hsv.hue = int16_t(hue);
    return HSVToRGB(hsv);
}

// The voice turned into amplitude, frequency and colour, then the walk of
// the real-media brush to the point.
void RVoiceBrush::MoveTo(int32_t point, memObject* updateRegion) {
    if (!mActive || !mMonitor || !mMonitor->IsRunning()) return;
    uint16_t band = 0, level = 0;
    AnalyseVoice(&band, &level);
    mPeakBand = band;
    mLevel = level;
    // Both values must be non-zero to count as sound. Otherwise only amplitude and frequency are
    // cleared, and the colour stays that of the last step with sound.
    if (band != 0 && level != 0) {
        mHighestBand = std::max<int16_t>(mHighestBand, int16_t(band));
        mHighestLevel = std::max<int16_t>(mHighestLevel, int16_t(level));
        mAmplitude = float(level) * AmplitudeFactor();
        // With a frequency bias of 100, band 30 gives a frequency of 300 and so a hue moved by 300
        // degrees.
        mPeakBand = uint16_t(band * 10);
        mFrequency = float(mPeakBand) * FrequencyFactor();
        // A level too weak clears the frequency too, which brings the base colour back on the next
        // line. The highest band and level have been raised by then all the same.
        if (mAmplitude < kSilentAmplitude) mAmplitude = mFrequency = 0;
        mCurrentColor = mFrequency > 10 ? ShiftedHue(int(mFrequency)) : mBaseColor;
    } else {
        mAmplitude = mFrequency = 0;
    }
    RRealMedia::MoveTo(point, updateRegion);
    if (updateRegion && mClipRegion) rgnSetBoundsSectRgn(updateRegion, mClipRegion);
}

void RVoiceBrush::Draw(int32_t dx, int32_t dy, memObject* updateRegion) {
    if (mActive) RRealMedia::Draw(dx, dy, updateRegion);
}

void RVoiceBrush::GetPaintColor(uint8_t* red, uint8_t* green, uint8_t* blue) {
    *red = mCurrentColor.red;
    *green = mCurrentColor.green;
    *blue = mCurrentColor.blue;
}

int16_t RVoiceBrush::ShouldPaintPixel() {
    if (mParams.spatter == 0) return 0;
    // The factor falls from 21 to 1 as the pitch rises: frequency 50 at size choice 5 gives b =
    // 10, so a spatter of 3 answers 33.
    const int b = std::min(20, int(int16_t(mFrequency)) / SizeChoice());
    return int16_t((21 - b) * mParams.spatter);
}

void RVoiceBrush::OscillationOffset(int16_t* dx, int16_t* dy) {
    *dx = *dy = 0;
    // Amplitude 12 at size choice 2 with an oscillation of 10 gives r = 10, so c is 0 to 9. An r
    // of 0 must return before the remainder, which would divide by zero; both offsets are already
    // 0 then.
    const int r = std::min<int>(int16_t(int(mAmplitude * float(SizeChoice()))), mParams.oscillation);
    if (r <= 0) return;
    const int c = std::rand() % r;
    if (c == 0) return;
    const double angle = double(::random() % 360) * kDegree;
    *dx = int16_t(std::trunc(std::cos(angle) * c));
    *dy = int16_t(std::trunc(std::sin(angle) * c));
}

float RVoiceBrush::FrequencyFactor() {
    return float(mFrequencyBias) / 100.0f;
}

// The bias is a percentage. At the default of 1 the factor is 0.01, so a level of 400 gives an
// amplitude of 4, which MoveTo takes as silence; a level of 500 is needed to reach 5.
float RVoiceBrush::AmplitudeFactor() {
    return float(mAmplitudeBias) / 100.0f;
}

int16_t RVoiceBrush::SizeFromBrushID(int16_t defaultSize) {
    const int16_t id = mParams.brushID;
    const int16_t size = id >= 1 && id <= 127 ? id : defaultSize;
    mPadSide = size;
    SetSize(size);
    return 1;
}

// ---- the members' step ----------------------------------------------------------------------

void RVoiceBrush::DrawMember(int member, int32_t dx, int32_t dy, memObject* updateRegion,
                             bool handsFree) {
    if (!mActive) return;
    // Member 10 leaves the rectangle where it is and adds the step to its corner further down.
    if (member != 10) MoveToolRect(dx, dy);
    // A walk that prepared the port has the tool's clip on already.
    int32_t previousPort = 0;
    const bool prepare = mLineClip == 0;
    if (prepare) {
        previousPort = dcSetPort(mPort);
        // Leaving here keeps the rectangle's move, but the pen and the clip have not been touched
        // yet.
        if (previousPort < 0) return;
        if (mSavedClipRegion) dcGetClipRegion(mSavedClipRegion);
        if (mClipRegion) dcSetClipRegion(mClipRegion);
    }
    // Only the size is put back in mPen after the shape, and the pen is not applied again; the
    // voice's colour stays in it.
    const uint16_t penSize = mPen.size;
    mPen.color = dcColorFromRGB(mCurrentColor.red, mCurrentColor.green, mCurrentColor.blue, 2);
    mPen.size = 1;
    // Member 8 applies the pen itself, once drawShape has settled its width.
    if (member != 4 && member != 8) dcSetPenState(mPen);
    if (member == 10) {
        // The end moves with the walk's step from the rectangle's corner.
        int16_t jx = 0, jy = 0;
        OscillationOffset(&jx, &jy);
        const int32_t end = PackPoint(int16_t(mToolRect.left + dx + jx),
                                      int16_t(mToolRect.top + dy + jy));
        const int16_t x0 = PackedX(mLineEnd), y0 = PackedY(mLineEnd);
        const int16_t x1 = PackedX(end), y1 = PackedY(end);
        dcMoveTo(x0, y0);
        dcLineTo(x1, y1);
        const dcRect span{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        // The margin uses the saved pen size, not the 1 set for the step: size 2 at size choice 3
        // adds 6 pixels on every side. It also gives a level line, whose span has no height, an
        // area to report.
        const dcRect changed = grown(span, penSize * SizeChoice());
        rgnSetBoundsUnionRect(updateRegion, changed);
        mDrew = true;
        // The next step starts from here, which joins the segments into one line.
        mLineEnd = end;
    } else {
        drawShape(member, handsFree, updateRegion);
    }
    mPen.size = penSize;
    if (prepare) {
        // The clip calls name no port, so the old clip goes back while the tool's port is still
        // current; the port follows.
        if (mSavedClipRegion) dcSetClipRegion(mSavedClipRegion);
        dcSetPort(previousPort > 0 ? uint16_t(previousPort) : 0);
    }
}

// Each case leaves in drawn the rectangle it covered. The jitter starts at 0 and changes only
// where a case asks for it.
void RVoiceBrush::drawShape(int member, bool handsFree, memObject* updateRegion) {
    const int s = SizeChoice();
    const int amplitude = int(mAmplitude);
    const int frequency = int(mFrequency);
    const dcColor colour = mPen.color;
    int16_t jx = 0, jy = 0;
    dcRect r = mToolRect;
    dcRect drawn{};
    bool draw = true;
    switch (member) {
    case 1: // filled oval, growth from the frequency
    case 2: // outline, growth from the amplitude
        draw = mAmplitude != 0;
        if (!draw) break;
        OscillationOffset(&jx, &jy);
        r = moved(r, -jx, -jy);
        if (member == 1) {
            // Frequency 250 gives a divisor of 4 and so a growth of 0 to 3, held to 4 * s. The + 1
            // keeps the divisor above zero at frequency 0.
            r = grown(r, std::min(rand16() % ((frequency + 100) / 100 + 1), 4 * s));
            dcFillOval(r, colour, 0);
        } else {
            const int most = handsFree ? 4 * s : 12 * s;
            r = grown(r, std::min(rand16() % ((amplitude + 100) / 100 + 1), most));
            dcFrameOval(r);
        }
        drawn = r;
        break;
    case 3:
        draw = mFrequency != 0;
        if (!draw) break;
        OscillationOffset(&jx, &jy);
        if (handsFree) {
            // The shape of voice brush 8 while there is pitch.
            r = moved(grown(r, amplitude), jx, jy);
            // Frequency 250 gives a divisor of 27, so a width of 0 to 26, held to 2 * s. The pen
            // must be applied again because DrawMember applied it at width 1.
            mPen.size = uint16_t(std::min(rand16() % ((frequency + 10) / 10 + 1), 2 * s));
            dcSetPenState(mPen);
        } else {
            r = grown(moved(r, -jx, -jy), std::min(rand16() % ((frequency + 10) / 10 + 1), 12 * s));
        }
        dcFrameOval(r);
        drawn = r;
        break;
    case 4: // inverted; the pen's colour is stored, not applied
        draw = mAmplitude != 0 && mFrequency != 0;
        if (!draw) break;
        OscillationOffset(&jx, &jy);
        // The unequal factors stretch and move at once: with s = 2 and jx = 3 the left edge goes
        // out by 9 and the right by 3, so the width gains 12 and the centre moves by -3. A
        // negative jitter narrows the oval instead.
        if (handsFree)
            r = {int16_t(r.left - jx * (s + 1)), int16_t(r.top - jy * (s + 1)),
                 int16_t(r.right + jx * (s - 1)), int16_t(r.bottom + jy * (s - 1))};
        else
            r = grown(moved(r, -jx, -jy), std::min((frequency + 10) / 10 + 1, 12 * s));
        dcInvertOval(r);
        drawn = r;
        break;
    case 5: // a filled oval per band, scattered where the band has sound
        for (int i = 0; i <= mHighestBand && i < kBands; ++i) {
            // A silent band keeps the jitter of the last band with sound and lands on the same
            // place; those before the first such band stay on the tool rectangle.
            if (mSpectrum[i] != 0) OscillationOffset(&jx, &jy);
            const dcRect band = moved(mToolRect, s * jx, s * jy);
            dcFillOval(band, colour, 0);
            drawn = unite(drawn, band);
        }
        break;
    case 6: { // stretched against the jitter by the amplitude
        OscillationOffset(&jx, &jy);
        r = moved(r, s * jx, s * jy);
        const int a = int(uint16_t(amplitude));
        // The stretch stays below the jitter's own size: amplitude 50 with jx 7 adds 1 on each
        // side. A jitter of 0 is tested first, since it cannot be a divisor.
        r = grownBy(r, jx != 0 ? a % std::abs(int(jx)) : 0, jy != 0 ? a % std::abs(int(jy)) : 0);
        dcFrameOval(r);
        drawn = r;
        break;
    }
    case 7: // an outline per band, its hue and growth from the band's level
        for (int i = 0; i <= mHighestBand && i < kBands; ++i) {
            const int m = mSpectrum[i];
            dcRect band = mToolRect;
            if (m != 0) {
                OscillationOffset(&jx, &jy);
                band = moved(band, jx, jy);
                // The shifted colour stays in the pen, so silent bands that follow are outlined in
                // it, ungrown and unmoved. A level of 250 turns the hue by 250 degrees and, at s =
                // 2, grows the outline by 6.
                mCurrentColor = ShiftedHue(m);
                mPen.color = dcColorFromRGB(mCurrentColor.red, mCurrentColor.green,
                                            mCurrentColor.blue, 2);
                dcSetPenState(mPen);
                band = grown(band, (m / 100 + 1) * s);
            }
            dcFrameOval(band);
            drawn = unite(drawn, band);
        }
        break;
    case 8:
        OscillationOffset(&jx, &jy);
        if (handsFree) {
            // Hands-free, the jitter is multiplied by the size choice and the pen keeps the width
            // of 1 from DrawMember.
            r = moved(grown(r, amplitude), s * jx, s * jy);
            dcSetPenState(mPen);
        } else {
            r = moved(grown(r, amplitude), jx, jy);
            mPen.size = uint16_t(std::min(rand16() % ((frequency + 10) / 10 + 1), 2 * s));
            dcSetPenState(mPen);
        }
        dcFrameOval(r);
        drawn = r;
        break;
    case 9: {
        OscillationOffset(&jx, &jy);
        int n = 0;
        if (handsFree) {
            n = int(mAmplitude / 10.0f);
            r = moved(grown(r, n), s * jx, s * jy);
        } else {
            // No growth for sizes above 6.
            const int q = 6 / s;
            // The division 6 / s is whole: size 2 gives 3, so amplitude 30 grows the oval by 10,
            // while sizes 4 to 6 give 1 and grow it by the full 30.
            n = q == 0 ? 0 : int(mAmplitude / float(q));
            r = moved(grown(r, n), jx, jy);
        }
        // Inverting first keeps the outline in the pen's colour; the other way round it would be
        // inverted too.
        dcInvertOval(r);
        dcFrameOval(r);
        drawn = r;
        break;
    }
    default:
        draw = false;
        break;
    }
    // A silent step or an empty rectangle adds nothing to the update region and leaves mDrew as it
    // was.
    if (!draw || drawn.left >= drawn.right || drawn.top >= drawn.bottom) return;
    rgnSetBoundsUnionRect(updateRegion, drawn);
    mDrew = true;
}

} // namespace Pictorion
