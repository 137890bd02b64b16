// The tool's sounds: read from the tool's sound section of "DBSX.cfg" when
// the tool is bound to the canvas; a start sound at the press, a loop sound
// while the pointer moves (paused while it rests, unless the tool is
// continuous), direction sounds when the movement turns, and a stop sound
// at the release.

#include "painting/tools/RTool.h"
#include "painting/tools/ToolServices.h"

#include "audio/RSpatialSound.h"
#include "framework/config/profile.h"
#include "framework/events/wkxToolbox.h"
#include "framework/files/files.h"
#include "vdriver/packedPoint.h"

#include <cstdlib>
#include <string>

namespace Pictorion {

namespace {

constexpr const char* kSoundSettingsFile = "DBSX.cfg";
constexpr const char* kSoundSectionSuffix = "Snd";
constexpr size_t kMaxSectionName = 240;

constexpr const char* kSoundKeys[kToolSoundCount] = {
    "startSoundID", "stopSoundID", "loopSoundID", "specialFxID",  "directionNorth",
    "directionEast", "directionSouth", "directionWest", "fastSound", "cruiseSound",
    "slowSound",     "bigSound",       "mediumSound",   "smallSound"};

// A resting pointer pauses the loop sound after this long.
constexpr uint32_t kLoopPauseMs = 50;

// The last change of any tool's loop sound.
struct LoopClock {
    bool set = false;
    uint32_t lastChange = 0;
};
LoopClock gLoopClock;

} // namespace

bool RTool::soundOn() const {
    return ToolSoundSetting() == RToolSoundSetting::On;
}

void RTool::playSlot(int slot) {
    if (mSounds[slot]) mSounds[slot]->Play(0);
}

void RTool::stopPlaying(std::initializer_list<int> slots) {
    for (int slot : slots)
        if (mSounds[slot] && mSounds[slot]->IsPlaying()) mSounds[slot]->Stop();
}

int32_t RTool::ReadSoundSettings(uint32_t id) {
    const char* name = ToolName(id);
    if (!name) return kToolDone;
    std::string section(name, std::min(std::char_traits<char>::length(name), kMaxSectionName));
    section += kSoundSectionSuffix;
    fileSpec base;
    fileSetToBaseFolder(&base);
    const fileSpec settings(base, kSoundSettingsFile, fileEncodingPOSIX);

    // A true value sets a flag; nothing clears one.
    uint16_t flag = 0;
    if (profileGetBool(&settings, section.c_str(), "continuous", &flag) == 0 && flag)
        mContinuous = 1;
    flag = 0;
    if (profileGetBool(&settings, section.c_str(), "lingers", &flag) == 0 && flag) mLingers = 1;

    for (int slot = 0; slot < kToolSoundCount; ++slot) {
        int16_t value = 0;
        if (profileGetShort(&settings, section.c_str(), kSoundKeys[slot], &value, -32768,
                            32767) == 0 &&
            value != 0)
            mSoundIds[slot] = value;
        if (mSoundIds[slot] == 0) continue;
        mSounds[slot] = RSpatialSound::Make(mSoundIds[slot]);
        if (mSounds[slot]) mSounds[slot]->Prepare();
    }
    return kToolDone;
}

void RTool::StartSounds(int32_t) {
    // The start sound also plays when there is no mode record at all.
    if (ToolSoundSetting() == RToolSoundSetting::Off || !mSounds[kSoundStart]) return;
    if (mSounds[kSoundLoop] && mSounds[kSoundLoop]->IsPlaying()) {
        mSounds[kSoundLoop]->Stop();
        mLoopPaused = 0;
    }
    stopPlaying({kSoundStop, kSoundSpecialFx});
    playSlot(kSoundStart);
}

void RTool::UpdateSounds(int32_t point) {
    const uint32_t now = wkxMilliseconds();
    if (!gLoopClock.set) {
        gLoopClock.set = true;
        gLoopClock.lastChange = now;
    }
    stopPlaying({kSoundStop});

    if (RSpatialSound* loop = mSounds[kSoundLoop].get()) {
        // The start sound plays out before the loop and the directions.
        if (mSounds[kSoundStart] && mSounds[kSoundStart]->IsPlaying()) return;
        if (mContinuous) {
            if (!loop->IsPlaying() && soundOn()) loop->Play(0);
        } else if (point == mLastPoint) {
            if (loop->IsPlaying() && !mLoopPaused && now - gLoopClock.lastChange > kLoopPauseMs) {
                loop->Stop();
                mLoopPaused = 1;
                gLoopClock.lastChange = now;
            }
        } else if (mLoopPaused) {
            if (soundOn()) {
                loop->Play(0);
                mLoopPaused = 0;
                gLoopClock.lastChange = now;
            }
        } else {
            if (!loop->IsPlaying() && soundOn()) {
                loop->Play(0);
                mLoopPaused = 0;
            }
            gLoopClock.lastChange = now;
        }
    }

    mMoveH = PackedX(point) - PackedX(mLastPoint);
    mMoveV = PackedY(point) - PackedY(mLastPoint);
    // A sound of one axis starts again only after the other sound of that
    // axis has played: the states are reset only at the press.
    if (std::abs(mMoveH) > std::abs(mMoveV)) {
        if (mSounds[kSoundEast] && mMoveH > 0 && mDirH != kSoundEast) {
            stopPlaying({kSoundWest, kSoundNorth, kSoundSouth});
            if (soundOn()) {
                playSlot(kSoundEast);
                mDirH = kSoundEast;
            }
        }
        if (mSounds[kSoundWest] && mMoveH < 0 && mDirH != kSoundWest) {
            stopPlaying({kSoundEast, kSoundNorth, kSoundSouth});
            if (soundOn()) {
                playSlot(kSoundWest);
                mDirH = kSoundWest;
            }
        }
    } else {
        // "North" is the pointer moving down the canvas.
        if (mSounds[kSoundNorth] && mMoveV > 0 && mDirV != kSoundNorth) {
            stopPlaying({kSoundEast, kSoundWest, kSoundSouth});
            if (soundOn()) {
                playSlot(kSoundNorth);
                mDirV = kSoundNorth;
            }
        }
        if (mSounds[kSoundSouth] && mMoveV < 0 && mDirV != kSoundSouth) {
            stopPlaying({kSoundEast, kSoundWest, kSoundNorth});
            if (soundOn()) {
                playSlot(kSoundSouth);
                mDirV = kSoundSouth;
            }
        }
    }
}

void RTool::StopSounds(int32_t) {
    if (mLingers) return;
    stopPlaying({kSoundWest, kSoundEast, kSoundNorth, kSoundSouth, kSoundStart});
    if (RSpatialSound* loop = mSounds[kSoundLoop].get()) {
        if (loop->IsPlaying() || mLoopPaused) loop->Stop();
        mLoopPaused = 0;
    }
    if (mSounds[kSoundSpecialFx]) mSounds[kSoundSpecialFx]->Stop();
    if (mSounds[kSoundStop] && soundOn()) playSlot(kSoundStop);
}

} // namespace Pictorion
