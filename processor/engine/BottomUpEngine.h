#pragma once

#include "processor/engine/Biquad.h"
#include "processor/engine/DetectorHighPass.h"
#include "processor/engine/FastMath.h"
#include "processor/engine/LevelHistogram.h"
#include "processor/engine/ProcessingGrid.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace bu
{
// The settings handed to Engine::prepare, filled from the raw parameter values; every block
// fills one again to take its settings.
struct Params
{
    float input = 0.0f;        // dB
    float output = 0.0f;       // dB
    bool gainModeOn = true;    // "Link" or "Auto": the input gain is undone at the output
    float upThreshold = -26.0f;
    float upFloor = -50.0f;
    float upRange = 8.0f;
    float upRatio = 2.0f;
    float upFocus = 30.0f;     // -100 (attack) .. 100 (sustain)
    float upRelease = 1000.0f; // ms; "Auto" from 999.5 up
    float upHpf = 90.0f;       // Hz; below 1 the detector is not filtered
    float upMix = 1.0f;        // 0..1
    int colour = 1;            // 0 Warm, 1 Neutral, 2 Bite
    bool idle = false;         // bypassed or compressor out
};

// Whether two sets of settings are the same to the bit, so that what was derived from one
// serves the other.
bool sameSettings (const Params& a, const Params& b);

// A setting that glides toward its target with the engine's one-pole smoothing.
struct Smoothed
{
    float current = 0.0f;
    float target = 0.0f;

    void jumpTo (float value) { current = target = value; }
    void step (float coef) { current += coef * (target - current); }
};

// What one block takes from the raw parameter values.
struct BlockSettings
{
    // Targets of the smoothed settings.
    float inGain, outGain, liftMix, idle, warm, neutral, bite;
    float gainModeOn;

    // Focus: sustain takes lift away during transients, attack outside them.
    float sustain, attack;

    float attackMs, transientMs, releaseMs;
    bool autoRelease;

    float threshold;                   // dB
    float gate, openAbove, closeBelow; // dB
    float slope, range;
    float hpfFrequency;                // Hz
};

BlockSettings blockSettings (const Params& p);

// The time constants of a block, as one-pole coefficients.
struct ChunkCoefficients
{
    float attack, fall, transient, fast, release;
};

// One value per sample of a chunk.
using ChunkSignal = std::array<float, kwep::gridLength>;

// The smoothed settings, sample by sample over one chunk.
struct ChunkSettings
{
    ChunkSignal inGain, outGain, liftMix, idle, warm, neutral, bite;
    ChunkSignal ungain; // 1 / inGain, at most 10000: undoes the input gain
};

// The Bottom Up output never leaves this range, whatever the gains and the lift. The input
// enters the look-ahead line bounded at the same level, so that the line and the detector
// behind it stay finite while the idle output clips a larger sample as before.
inline constexpr float outputLimit = 64.0f;

// State of the upward compressor: it lifts quiet passages between a gate and the threshold,
// on a look-ahead detector, and adds the lift, voiced, to the delayed signal.
struct Engine
{
    // Look-ahead in seconds; its length in samples is the latency of the Bottom Up mode.
    static constexpr double lookaheadSeconds = 0.0015;

    // Sizes the delay lines for a rate (allocates), then resets. Not for the audio thread.
    void prepare (double newRate, const Params& params);

    // Back to the prepared state for the same rate, without allocating: clears the delay
    // lines, detector, lift and histogram, and jumps the smoothed settings to params.
    void reset (const Params& params);

    // Jumps the smoothed settings to params, as reset does, and keeps everything else.
    void jumpToSettings (const Params& params);

    // The settings a block with params takes, derived again only when params moved.
    const BlockSettings& settingsFor (const Params& params);

    // Processes numSamples in place on the grid whose phase is carried in phase. right is
    // null for a mono stream (it is then read as equal to the left and not written).
    // Returns the block's largest lift in dB (0 or more).
    float process (float* left, float* right, int numSamples, const Params& params, int& phase);

    double rate = 48000.0;
    // Written by prepare while the message thread may read it for the latency report.
    std::atomic<int> lookahead { 72 };
    // The look-ahead and the sample being written: how far back the line reaches.
    int delaySize = 73;
    // The last lookahead samples, then room for a chunk (see lookAhead in BottomUpChunk.cpp).
    std::vector<float> delayLeft, delayRight;

    Smoothed inGain, outGain, liftMix, idle, warm, neutral, bite;
    float gainModeOn = 1.0f;
    float smoothCoef = 0.0f;

    // The settings of the last block and what was derived from them: a block whose settings
    // did not move takes them over instead of computing them again.
    Params heldParams;
    BlockSettings heldSettings {};
    ChunkCoefficients heldCoefficients {};
    bool settingsHeld = false;

    // The smoothed settings over the last chunk. Once they have come to rest, a whole chunk of
    // them is written once and read by every chunk until they move again.
    ChunkSettings chunkSettings {};
    bool restingSettingsWritten = false;

    DetectorHighPass hpf;

    float env = 0.0f;
    float heldPeak = 0.0f;
    float envRelease = 0.0f;
    int holdCount = 0;
    int holdSamples = 0;
    float slowEnv = 0.0f;
    float slowAttack = 0.0f;
    float transient = 0.0f;
    bool gateOpen = false;
    float currentLiftDb = 0.0f;

    float crestPeak = 0.0f;
    float crestMs = 0.0f;
    float crestPeakRelease = 0.0f;
    float crestMsCoef = 0.0f;
    float releaseSpeed = 40.0f;
    // Sample counters for the 16- and 32-sample cadences. Unsigned, so that they wrap
    // without harm after days of running: 2^32 is a multiple of both cadences.
    std::uint32_t crestCount = 0;

    Biquad warmLowpass, warmShelf;
    Biquad biteHighpass, bitePeak;

    LevelHistogram levelHistogram {};
    std::uint32_t histCount = 0;

private:
    void setTargets (const BlockSettings& s);
};

// max(1, round(0.0015 x rate)), halves away from zero.
int lookaheadFor (double rate);
} // namespace bu
