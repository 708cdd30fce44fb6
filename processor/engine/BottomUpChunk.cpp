#include "processor/engine/BottomUpChunk.h"

#include "processor/engine/BiquadLanes.h"
#include "processor/engine/ParameterGain.h"
#include "processor/engine/StateInputBound.h"
#include "processor/engine/VectorClones.h"

#include <algorithm>
#include <array>
#include <cmath>

// A chunk is run in passes, each over all its samples: the settings, the look-ahead per
// channel, the detector's envelope, the crest readings, the levels, the transient and the
// gate, the lift targets, the lift ballistics, the lift factors, and the lift's voicing and
// output per channel. Each pass keeps few enough values alive to stay in registers, and works
// on local copies of the state it carries on (written back at its end), which stores into
// the audio (floats as well) could otherwise alias. The passes whose samples do not depend on
// each other run on several samples at once; the recurrences are kept apart from that work,
// so that each runs as a short loop of few instructions.
namespace bu
{
namespace
{
// Upward curve: a 6 dB knee around the threshold, a 3 dB soft landing on the range.
constexpr float kneeHalfWidth = 3.0f;
constexpr float landingHalfWidth = 1.5f;

// The lift fades in over the first 8 dB above the gate level.
constexpr float fadeInPerDb = 0.125f;

// Attack focus takes at most this share of the lift away outside transients.
constexpr float attackFocusDepth = 0.9f;

// Transients: a jump of 2 dB above the slow envelope starts to count, 8 dB counts fully.
constexpr float transientStartDb = 2.0f;
constexpr float transientSpanDb = 6.0f;
constexpr float transientSilence = 1.0e-5f;

// Levels: the detector's floor and what silence reads as.
constexpr float levelFloor = 1.0e-6f;
constexpr float silenceDb = -120.0f;
constexpr float liftFloorDb = 1.0e-5f;

// Automatic release: the crest factor, read every 16 samples, sets the speed between
// 20 dB/s (dense, crest 6 dB or less) and 120 dB/s (peaky, crest 18 dB or more).
constexpr std::uint32_t crestStride = 16;
constexpr float denseCrestDb = 6.0f;
constexpr float crestSpanDb = 12.0f;
constexpr float slowestSpeed = 20.0f;
constexpr float speedSpan = 100.0f;
constexpr float speedGlide = 0.02f;
constexpr float crestSilence = 1.0e-5f;


float squared (float x)
{
    return x * x;
}

// The seven settings glide together, so that their one-pole steps overlap. While all of
// them rest on their targets a step adds nothing: the values are written over a whole chunk
// once, and every later chunk reads them as they are until a setting moves.
void glide (Engine& e, int n)
{
    auto& set = e.chunkSettings;
    auto inGain = e.inGain, outGain = e.outGain, liftMix = e.liftMix, idle = e.idle;
    auto warm = e.warm, neutral = e.neutral, bite = e.bite;
    const auto k = e.smoothCoef;

    auto atRest = [] (const Smoothed& s) { return s.current == s.target; };

    if (atRest (inGain) && atRest (outGain) && atRest (liftMix) && atRest (idle) && atRest (warm)
        && atRest (neutral) && atRest (bite))
    {
        if (e.restingSettingsWritten)
            return;

        auto hold = [] (ChunkSignal& values, float value) { values.fill (value); };
        hold (set.inGain, inGain.current);
        hold (set.ungain, kwep::undoingGain (inGain.current));
        hold (set.outGain, outGain.current);
        hold (set.liftMix, liftMix.current);
        hold (set.idle, idle.current);
        hold (set.warm, warm.current);
        hold (set.neutral, neutral.current);
        hold (set.bite, bite.current);
        e.restingSettingsWritten = true;
        return;
    }

    e.restingSettingsWritten = false;

    for (int i = 0; i < n; ++i)
    {
        const auto at = static_cast<size_t> (i);
        inGain.step (k);
        outGain.step (k);
        liftMix.step (k);
        idle.step (k);
        warm.step (k);
        neutral.step (k);
        bite.step (k);

        set.inGain[at] = inGain.current;
        set.ungain[at] = kwep::undoingGain (inGain.current);
        set.outGain[at] = outGain.current;
        set.liftMix[at] = liftMix.current;
        set.idle[at] = idle.current;
        set.warm[at] = warm.current;
        set.neutral[at] = neutral.current;
        set.bite[at] = bite.current;
    }

    e.inGain = inGain, e.outGain = outGain, e.liftMix = liftMix, e.idle = idle;
    e.warm = warm, e.neutral = neutral, e.bite = bite;
}

// Writes the gained input (bounded at the output limit) into the look-ahead line and reads
// what was written lookahead samples before each sample. The line keeps the last lookahead
// gained samples, followed by room for a chunk: the chunk is written behind them, so that
// sample i of the chunk, delayed, is line[i], and afterwards the newest lookahead samples move
// to the front. The delayed samples are read as one whole chunk, past n where the line holds
// older samples nobody reads, so that the copy has a fixed length.
KWEP_WIDE_VECTOR_CLONES
void lookAhead (std::vector<float>& line, int lookahead, const float* x, const ChunkSignal& gain, ChunkSignal& gained,
                ChunkSignal& delayed, int n)
{
    auto* const history = line.data();
    auto* const incoming = history + lookahead;

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        incoming[i] = gained[i] = kwep::boundedForState (x[i], outputLimit) * gain[i];

    std::copy_n (history, kwep::gridLength, delayed.begin());
    std::copy (history + n, history + n + lookahead, history);
}

// What the detector passes hand on, per sample.
struct Detection
{
    ChunkSignal env, slowEnv;               // the envelope pass
    ChunkSignal crestPeak, crestMs;         // the envelope pass, for the crest readings
    ChunkSignal releaseSpeed;               // the crest readings
    ChunkSignal levelDb, jump;              // the level pass
    ChunkSignal transient, gateOpen;        // the transient and gate pass (gateOpen 1 or 0)
    ChunkSignal target, fallCoef, riseCoef; // the target pass
    ChunkSignal liftDb;                     // the lift pass
};

// The detector's envelope over one chunk: high-passed, held peak, released envelope and its
// slowly rising copy, and the peak and mean square the crest readings take.
template <bool stereo>
void followEnvelope (Engine& e, const ChunkSignal& xgL, const ChunkSignal& xgR, int n, Detection& out)
{
    // A stereo detector filters both channels in the first pair of lanes of one vector
    // register; the second pair idles on a pass-through filter.
    auto hpf = e.hpf.filter;
    Biquad idle;
    BiquadLanes stereoHpf (e.hpf.filter, idle);
    auto env = e.env, heldPeak = e.heldPeak, slowEnv = e.slowEnv;
    auto crestPeak = e.crestPeak, crestMs = e.crestMs;
    auto holdCount = e.holdCount;

    const auto envRelease = e.envRelease, slowAttack = e.slowAttack;
    const auto crestPeakRelease = e.crestPeakRelease, crestMsCoef = e.crestMsCoef;
    const auto holdSamples = e.holdSamples;
    const auto filtered = e.hpf.inUse();

    for (int i = 0; i < n; ++i)
    {
        const auto at = static_cast<size_t> (i);
        float K;

        if constexpr (stereo)
        {
            const BiquadLanes::Lanes x { xgL[at], xgR[at], 0.0f, 0.0f };
            const auto h = filtered ? stereoHpf.step (x) : x;
            K = std::max (std::abs (h[0]), std::abs (h[1]));
        }
        else
        {
            K = std::abs (filtered ? hpf.process (xgL[at], 0) : xgL[at]);
        }

        if (K >= heldPeak)
        {
            heldPeak = K;
            holdCount = holdSamples;
        }
        else if (holdCount > 0)
        {
            --holdCount;
        }
        else
        {
            heldPeak = K;
        }

        env = heldPeak > env ? heldPeak : heldPeak + (env - heldPeak) * envRelease;
        slowEnv = env > slowEnv ? env + (slowEnv - env) * slowAttack : env;

        crestPeak = K > crestPeak ? K : K + (crestPeak - K) * crestPeakRelease;
        crestMs = crestMsCoef * crestMs + (1.0f - crestMsCoef) * K * K;

        out.env[at] = env;
        out.slowEnv[at] = slowEnv;
        out.crestPeak[at] = crestPeak;
        out.crestMs[at] = crestMs;
    }

    if constexpr (stereo)
        stereoHpf.storeIn (e.hpf.filter, idle, true);
    else
        e.hpf.filter = hpf;

    e.env = env, e.heldPeak = heldPeak, e.slowEnv = slowEnv;
    e.crestPeak = crestPeak, e.crestMs = crestMs;
    e.holdCount = holdCount;
}

// The release speed a crest reading aims at.
float speedTargetOf (float crestPeak, float crestMs)
{
    const auto rms = std::sqrt (crestMs);
    const auto x = rms > crestSilence ? (kwep::decibelsOf (std::max (levelFloor, crestPeak / rms)) - denseCrestDb) / crestSpanDb
                                      : 0.5f;
    return x < 0.0f ? slowestSpeed : slowestSpeed + speedSpan * std::min (1.0f, x);
}

// The crest factor, read on every 16th sample of the stream, glides the automatic release
// speed toward its target; between readings the speed holds. Read apart from the envelope,
// whose loop then carries no logarithm; the readings' targets do not depend on each other,
// so they are all taken before the glide.
KWEP_WIDE_VECTOR_CLONES
void readCrest (Engine& e, Detection& d, int n)
{
    constexpr auto mostReadings = static_cast<size_t> (kwep::gridLength) / crestStride;
    std::array<float, mostReadings> targets {};
    const auto count = static_cast<size_t> (n);
    const auto first = static_cast<size_t> ((crestStride - e.crestCount % crestStride) % crestStride);
    size_t readings = 0;

    for (auto at = first; at < count; at += crestStride)
        targets[readings++] = speedTargetOf (d.crestPeak[at], d.crestMs[at]);

    auto releaseSpeed = e.releaseSpeed;
    size_t held = 0;

    for (size_t k = 0; k < readings; ++k)
    {
        const auto at = first + k * crestStride;

        for (; held < at; ++held)
            d.releaseSpeed[held] = releaseSpeed;

        releaseSpeed += (targets[k] - releaseSpeed) * speedGlide;
    }

    for (; held < count; ++held)
        d.releaseSpeed[held] = releaseSpeed;

    e.releaseSpeed = releaseSpeed;
}

// The level in dB and the transient candidate: how far the envelope jumped above its slowly
// rising copy, 0 at a jump of 2 dB, 1 from 8 dB. Sample by sample independent, so the loop
// runs on several samples at once.
KWEP_WIDE_VECTOR_CLONES
void measureLevels (Detection& d, int n)
{
    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        // Written as selects, without branches, so that the compiler can vectorise the loop.
        const auto env = d.env[i];
        const auto slowEnv = d.slowEnv[i];
        const auto envDb = kwep::decibelsOf (env > levelFloor ? env : levelFloor);
        const auto slowDb = kwep::decibelsOf (slowEnv > levelFloor ? slowEnv : levelFloor);
        const auto jump = (envDb - slowDb - transientStartDb) / transientSpanDb;
        const auto clamped = jump < 0.0f ? 0.0f : (jump > 1.0f ? 1.0f : jump);

        d.levelDb[i] = env > levelFloor ? envDb : silenceDb;
        d.jump[i] = env > transientSilence ? clamped : 0.0f;
    }
}

// The transient measure, decaying from its last jump, and the gate with its hysteresis: the
// short recurrences in front of the lift, run on their own so that the work between them and
// the lift's can run on several samples at once.
void followTransientAndGate (Engine& e, Detection& d, int n, const BlockSettings& s, const ChunkCoefficients& c)
{
    auto transient = e.transient;
    auto gateOpen = e.gateOpen;

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        const auto levelDb = d.levelDb[i];
        transient = std::max (transient * c.transient, d.jump[i]);

        if (levelDb > s.openAbove)
            gateOpen = true;
        else if (levelDb < s.closeBelow)
            gateOpen = false;

        d.transient[i] = transient;
        d.gateOpen[i] = gateOpen ? 1.0f : 0.0f;
    }

    e.transient = transient;
    e.gateOpen = gateOpen;
}

// The lift each sample aims at (the upward curve, the fade-in above the gate level and
// focus) and the coefficients that carry the lift toward it. Sample by sample independent, so
// the loop runs on several samples at once; written as selects for the same reason.
KWEP_WIDE_VECTOR_CLONES
void liftTargets (Detection& d, int n, const BlockSettings& s, const ChunkCoefficients& c)
{
    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        const auto levelDb = d.levelDb[i];
        const auto transient = d.transient[i];

        const auto v = s.threshold - levelDb;
        const auto knee = squared (v + kneeHalfWidth) * s.slope / (4.0f * kneeHalfWidth);
        auto u = v >= kneeHalfWidth ? v * s.slope : (v > -kneeHalfWidth ? knee : 0.0f);

        const auto landing = u - squared (u - (s.range - landingHalfWidth)) / (4.0f * landingHalfWidth);
        u = u > s.range + landingHalfWidth ? s.range : (u > s.range - landingHalfWidth ? landing : u);

        // std::max (0, std::min (range, u)) and std::clamp (fade, 0, 1), spelt out as selects.
        const auto below = u < s.range ? u : s.range;
        const auto curve = 0.0f < below ? below : 0.0f;
        const auto fade = (levelDb - s.gate) * fadeInPerDb;
        const auto f = fade < 0.0f ? 0.0f : (1.0f < fade ? 1.0f : fade);
        const auto open = (3.0f - 2.0f * f) * f * f * curve;
        const auto target = d.gateOpen[i] != 0.0f ? open : 0.0f;

        d.target[i] = target * ((1.0f - s.sustain * transient) * (1.0f - attackFocusDepth * s.attack * (1.0f - transient)));
        d.fallCoef[i] = c.fall + transient * (c.attack - c.fall);
        d.riseCoef[i] = c.release + transient * s.attack * (c.fast - c.release);
    }
}

// The lift ballistics: falls toward a lower target at a speed the transient measure sets,
// rises toward a higher one on the release (or the automatic release speed, which attack
// focus speeds up during transients). Returns the chunk's largest lift.
template <bool autoRelease, bool attackFocus>
float followLift (Engine& e, Detection& d, int n, const BlockSettings& s, const ChunkCoefficients& c)
{
    auto currentLiftDb = e.currentLiftDb;
    const auto speedPerSample = static_cast<float> (1.0 / e.rate);
    float largestLift = 0.0f;

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        const auto target = d.target[i];

        if (currentLiftDb > target)
        {
            currentLiftDb = target + (currentLiftDb - target) * d.fallCoef[i];
        }
        else if constexpr (autoRelease)
        {
            const auto m = std::min (currentLiftDb + d.releaseSpeed[i] * speedPerSample, target);

            if constexpr (attackFocus)
            {
                const auto q = target + (currentLiftDb - target) * c.fast;
                currentLiftDb = m + d.transient[i] * s.attack * (std::max (m, q) - m);
            }
            else
            {
                currentLiftDb = m;
            }
        }
        else
        {
            currentLiftDb = target + (currentLiftDb - target) * d.riseCoef[i];
        }

        if (currentLiftDb < liftFloorDb)
            currentLiftDb = 0.0f;

        d.liftDb[i] = currentLiftDb;
        largestLift = std::max (largestLift, currentLiftDb);
    }

    e.currentLiftDb = currentLiftDb;
    return largestLift;
}

// The transient measure, the gate, the upward curve, the fade-in, focus and the lift
// ballistics over one chunk. Returns the chunk's largest lift.
KWEP_WIDE_VECTOR_CLONES
float lift (Engine& e, Detection& d, int n, const BlockSettings& s, const ChunkCoefficients& c)
{
    followTransientAndGate (e, d, n, s, c);
    liftTargets (d, n, s, c);

    // Without attack focus the automatic release's transient term is 0 times a finite value,
    // which adds nothing to a lift of 0 or more.
    const auto attackFocus = s.attack != 0.0f;

    if (s.autoRelease)
        return attackFocus ? followLift<true, true> (e, d, n, s, c) : followLift<true, false> (e, d, n, s, c);

    return followLift<false, false> (e, d, n, s, c);
}

// Counts the level of every 32nd sample of the stream into the histogram.
void countLevels (Engine& e, const Detection& d, int n)
{
    const auto first = (histogramStride - (e.histCount + 1u) % histogramStride) % histogramStride;

    for (auto i = static_cast<size_t> (first); i < static_cast<size_t> (n); i += histogramStride)
        if (d.levelDb[i] > histogramFloorDb)
            ++e.levelHistogram[static_cast<size_t> (histogramBin (d.levelDb[i]))];
}

// The part of the delayed signal to add, per sample: 10^(lift/20) - 1. Sample by sample
// independent, so the loop runs on several samples at once.
KWEP_WIDE_VECTOR_CLONES
void liftFactors (const ChunkSignal& liftDb, ChunkSignal& factor, int n)
{
    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
        factor[i] = kwep::gainOfDecibels (liftDb[i]) - 1.0f;
}

// Whether a voicing takes part in this chunk. One whose weight has come to rest at 0 is
// not run: its filters are cleared instead, so that it starts from silence when it is
// chosen again.
bool inUse (const Smoothed& weight, Biquad& first, Biquad& second)
{
    if (weight.current != 0.0f || weight.target != 0.0f)
        return true;

    first.reset();
    second.reset();
    return false;
}

// The lift signal through the Character voicing: neutral x l + warm x warm filters(l) + bite
// x bite filters(l), with l the lift factor times the delayed signal. Each channel's sum runs
// on several samples at once; each Character's two filters step both channels in one vector
// register (a mono stream runs its channel in the left lanes).
template <bool stereo, bool warmInUse, bool biteInUse>
void voiceLift (Engine& e, const ChunkSettings& set, const ChunkSignal& liftFactor, const ChunkSignal& delayedL,
                const ChunkSignal& delayedR, ChunkSignal& voicedL, ChunkSignal& voicedR, int n)
{
    if constexpr (! warmInUse && ! biteInUse)
    {
        auto neutralOnly = [&set, &liftFactor, n] (const ChunkSignal& delayed, ChunkSignal& voiced)
        {
            for (size_t i = 0; i < static_cast<size_t> (n); ++i)
                voiced[i] = set.neutral[i] * (liftFactor[i] * delayed[i]);
        };

        neutralOnly (delayedL, voicedL);

        if constexpr (stereo)
            neutralOnly (delayedR, voicedR);
    }
    else
    {
        // Each pair of filters runs over the chunk on its own, its output kept per channel.
        ChunkSignal warmL, warmR, biteL, biteR;

        auto runInSeries = [&] (Biquad& first, Biquad& second, ChunkSignal& outL, ChunkSignal& outR)
        {
            SeriesBiquads filters (first, second);
            filters.run (
                n,
                [&] (int i)
                {
                    const auto at = static_cast<size_t> (i);
                    const auto right = stereo ? delayedR[at] : delayedL[at];
                    return SeriesBiquads::Lanes { liftFactor[at] * delayedL[at], liftFactor[at] * right, 0.0f, 0.0f };
                },
                [&] (int i, float left, float right)
                {
                    outL[static_cast<size_t> (i)] = left;
                    outR[static_cast<size_t> (i)] = right;
                });
            filters.storeIn (first, second, stereo);
        };

        if constexpr (warmInUse)
            runInSeries (e.warmLowpass, e.warmShelf, warmL, warmR);

        if constexpr (biteInUse)
            runInSeries (e.biteHighpass, e.bitePeak, biteL, biteR);

        auto mix = [&set, &liftFactor, n] (const ChunkSignal& delayed, const ChunkSignal& warm, const ChunkSignal& bite,
                                           ChunkSignal& voiced)
        {
            for (size_t i = 0; i < static_cast<size_t> (n); ++i)
            {
                auto v = set.neutral[i] * (liftFactor[i] * delayed[i]);

                if constexpr (warmInUse)
                    v += set.warm[i] * warm[i];

                if constexpr (biteInUse)
                    v += set.bite[i] * bite[i];

                voiced[i] = v;
            }
        };

        mix (delayedL, warmL, biteL, voicedL);

        if constexpr (stereo)
            mix (delayedR, warmR, biteR, voicedR);
    }
}

template <bool stereo>
void voiceLift (Engine& e, bool warmInUse, bool biteInUse, const ChunkSettings& set, const ChunkSignal& liftFactor,
                const ChunkSignal& delayedL, const ChunkSignal& delayedR, ChunkSignal& voicedL, ChunkSignal& voicedR, int n)
{
    if (warmInUse && biteInUse)
        voiceLift<stereo, true, true> (e, set, liftFactor, delayedL, delayedR, voicedL, voicedR, n);
    else if (warmInUse)
        voiceLift<stereo, true, false> (e, set, liftFactor, delayedL, delayedR, voicedL, voicedR, n);
    else if (biteInUse)
        voiceLift<stereo, false, true> (e, set, liftFactor, delayedL, delayedR, voicedL, voicedR, n);
    else
        voiceLift<stereo, false, false> (e, set, liftFactor, delayedL, delayedR, voicedL, voicedR, n);
}

// The voiced lift added to the delayed signal, the gain mode, the output gain and the idle
// fade, for one channel. Sample by sample independent, so it runs on several samples at once.
void mixOut (const Engine& e, const ChunkSettings& set, const ChunkSignal& delayed, const ChunkSignal& voiced,
             float* out, int n)
{
    const auto gainModeOn = e.gainModeOn > 0.5f;

    for (size_t i = 0; i < static_cast<size_t> (n); ++i)
    {
        const auto d = delayed[i];
        const auto dry = d * set.ungain[i];
        const auto wet = d + set.liftMix[i] * voiced[i];
        const auto gm = gainModeOn ? set.ungain[i] : 1.0f;
        const auto result = set.outGain[i] * gm * wet;
        out[i] = result + set.idle[i] * (dry - result);
    }
}

template <bool stereo>
KWEP_WIDE_VECTOR_CLONES
float runPasses (Engine& e, float* left, float* right, int n, const BlockSettings& s, const ChunkCoefficients& c)
{
    const auto warmInUse = inUse (e.warm, e.warmLowpass, e.warmShelf);
    const auto biteInUse = inUse (e.bite, e.biteHighpass, e.bitePeak);

    glide (e, n);
    const auto& set = e.chunkSettings;

    // A mono stream is its left channel on both sides: the right is neither run nor written.
    ChunkSignal gainedL, gainedR, delayedL, delayedR, liftFactor;
    const auto lookahead = e.lookahead.load();
    lookAhead (e.delayLeft, lookahead, left, set.inGain, gainedL, delayedL, n);

    if constexpr (stereo)
        lookAhead (e.delayRight, lookahead, right, set.inGain, gainedR, delayedR, n);

    Detection detection;
    followEnvelope<stereo> (e, gainedL, gainedR, n, detection);
    readCrest (e, detection, n);
    measureLevels (detection, n);
    const auto largestLift = lift (e, detection, n, s, c);
    countLevels (e, detection, n);
    liftFactors (detection.liftDb, liftFactor, n);

    ChunkSignal voicedL, voicedR;
    voiceLift<stereo> (e, warmInUse, biteInUse, set, liftFactor, delayedL, delayedR, voicedL, voicedR, n);
    mixOut (e, set, delayedL, voicedL, left, n);

    if constexpr (stereo)
        mixOut (e, set, delayedR, voicedR, right, n);

    return largestLift;
}
} // namespace

float runChunk (Engine& e, float* left, float* right, int n, const BlockSettings& s, const ChunkCoefficients& c)
{
    return right != nullptr ? runPasses<true> (e, left, right, n, s, c) : runPasses<false> (e, left, nullptr, n, s, c);
}
} // namespace bu
