#include "processor/engine/BottomUpEngine.h"

#include "processor/engine/FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace bu
{
namespace
{
// Time constants of the detector and the settings, in seconds.
constexpr double settingsSmoothing = 0.03;
constexpr double envelopeRelease = 0.025;
constexpr double peakHold = 0.008;
constexpr double slowEnvelopeRise = 0.02;
constexpr double crestPeakReleaseTime = 0.25;
constexpr double crestMeanSquareTime = 0.3;

// Lift ballistics, in milliseconds.
constexpr double fallMs = 35.0;
constexpr double fastMs = 0.8;
constexpr float shortestReleaseMs = 5.0f;
constexpr float autoReleaseFrom = 999.5f;

// Gate: this far below the threshold at the most, opening and closing this far either side.
constexpr float gateBelowThreshold = 6.0f;
constexpr float gateHysteresis = 2.0f;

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
constexpr float initialReleaseSpeed = 40.0f;

// Gain mode undoes the input gain; a gain this small or smaller is undone by 10000.
constexpr float smallestGain = 1.0e-4f;

// The Warm and Bite voicings of the lift.
constexpr double warmLowpassHz = 4200.0;
constexpr double warmLowpassMaxShare = 0.45;
constexpr double warmShelfHz = 220.0;
constexpr double warmShelfA = 1.1547819846894583; // +2.5 dB
constexpr double biteHighpassHz = 350.0;
constexpr double bitePeakHz = 2800.0;
constexpr double bitePeakMaxShare = 0.4;
constexpr double bitePeakDivisor = 1.8;
constexpr double bitePeakA = 1.2589254117941673; // +4 dB at the centre

constexpr float dbPerNeper = 8.685889638065035f; // 20 / ln 10
constexpr float nepersPerDb = 0.115129255f;      // ln 10 / 20

float dbOf (float linear)
{
    return dbPerNeper * std::log (linear);
}

float onePoleCoefficient (double rate, double seconds)
{
    return static_cast<float> (std::exp (-1.0 / (seconds * rate)));
}

float squared (float x)
{
    return x * x;
}
} // namespace

int lookaheadFor (double rate)
{
    return std::max (1, static_cast<int> (std::lround (Engine::lookaheadSeconds * rate)));
}

float gainForDb (float db)
{
    return std::exp (nepersPerDb * db);
}

BlockSettings blockSettings (const Params& p)
{
    BlockSettings s {};
    s.inGain = gainForDb (p.input);
    s.outGain = gainForDb (p.output);
    s.liftMix = std::clamp (p.upMix, 0.0f, 1.0f);
    s.idle = p.idle ? 1.0f : 0.0f;
    s.warm = p.colour <= 0 ? 1.0f : 0.0f;
    s.neutral = p.colour == 1 ? 1.0f : 0.0f;
    s.bite = p.colour >= 2 ? 1.0f : 0.0f;
    s.gainModeOn = p.gainModeOn ? 1.0f : 0.0f;

    s.sustain = std::max (p.upFocus, 0.0f) / 100.0f;
    s.attack = std::max (-p.upFocus, 0.0f) / 100.0f;

    s.attackMs = 0.3f + 6.0f * s.attack;
    s.transientMs = 6.0f + 24.0f * std::max (s.attack, s.sustain);
    s.releaseMs = p.upRelease > shortestReleaseMs ? p.upRelease : shortestReleaseMs;
    s.autoRelease = p.upRelease >= autoReleaseFrom;

    s.threshold = p.upThreshold;
    s.gate = std::min (p.upThreshold - gateBelowThreshold, p.upFloor);
    s.openAbove = s.gate + gateHysteresis;
    s.closeBelow = s.gate - gateHysteresis;
    s.slope = 1.0f - 1.0f / std::max (p.upRatio, 1.0f);
    s.range = std::max (p.upRange, 0.0f);
    s.hpfFrequency = p.upHpf;
    return s;
}

void Engine::prepare (double newRate, const Params& params)
{
    rate = newRate;
    const auto samples = lookaheadFor (rate);
    delaySize = samples + 1;
    delayLeft.assign (static_cast<size_t> (delaySize), 0.0f);
    delayRight.assign (static_cast<size_t> (delaySize), 0.0f);

    smoothCoef = 1.0f - onePoleCoefficient (rate, settingsSmoothing);
    envRelease = onePoleCoefficient (rate, envelopeRelease);
    holdSamples = static_cast<int> (peakHold * rate);
    slowAttack = onePoleCoefficient (rate, slowEnvelopeRise);
    crestPeakRelease = onePoleCoefficient (rate, crestPeakReleaseTime);
    crestMsCoef = onePoleCoefficient (rate, crestMeanSquareTime);

    warmLowpass.setCoefficients (filters::lowPass (rate, std::min (warmLowpassMaxShare * rate, warmLowpassHz),
                                                   filters::butterworthDivisor));
    warmShelf.setCoefficients (filters::lowShelf (rate, warmShelfHz, warmShelfA));
    biteHighpass.setCoefficients (filters::highPass (rate, biteHighpassHz, filters::butterworthDivisor));
    bitePeak.setCoefficients (filters::peaking (rate, std::min (bitePeakMaxShare * rate, bitePeakHz),
                                                bitePeakDivisor, bitePeakA));

    lookahead.store (samples);
    reset (params);
}

void Engine::reset (const Params& params)
{
    delayPos = 0;
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill (delayRight.begin(), delayRight.end(), 0.0f);

    const auto s = blockSettings (params);
    inGain.jumpTo (s.inGain);
    outGain.jumpTo (s.outGain);
    liftMix.jumpTo (s.liftMix);
    idle.jumpTo (s.idle);
    warm.jumpTo (s.warm);
    neutral.jumpTo (s.neutral);
    bite.jumpTo (s.bite);
    gainModeOn = s.gainModeOn;

    hpf.reset();
    hpfFreq = -1.0f;

    env = 0.0f;
    heldPeak = 0.0f;
    holdCount = 0;
    slowEnv = 0.0f;
    transient = 0.0f;
    gateOpen = false;
    currentLiftDb = 0.0f;

    crestPeak = 0.0f;
    crestMs = 0.0f;
    releaseSpeed = initialReleaseSpeed;
    crestCount = 0;

    warmLowpass.reset();
    warmShelf.reset();
    biteHighpass.reset();
    bitePeak.reset();

    levelHistogram.fill (0);
}

void Engine::setTargets (const BlockSettings& s)
{
    inGain.target = s.inGain;
    outGain.target = s.outGain;
    liftMix.target = s.liftMix;
    idle.target = s.idle;
    warm.target = s.warm;
    neutral.target = s.neutral;
    bite.target = s.bite;
    gainModeOn = s.gainModeOn;
}

void Engine::updateDetectorFilter (float frequency)
{
    // Retuned only when the setting moved; the running state is kept so that a sweep of the
    // knob does not click.
    if (std::abs (frequency - hpfFreq) <= 0.5f)
        return;

    hpfFreq = frequency;

    if (frequency >= 1.0f)
        hpf.setCoefficients (filters::highPass (rate, frequency, filters::butterworthDivisor));
}

float Engine::process (float* left, float* right, int numSamples, const Params& params, int& phase)
{
    const auto s = blockSettings (params);
    auto coefficientFor = [this] (double ms) { return onePoleCoefficient (rate, ms * 0.001); };
    float largestLift = 0.0f;

    for (int position = 0; position < numSamples;)
    {
        const auto n = std::min (numSamples - position, gridLength - phase);

        setTargets (s);
        updateDetectorFilter (s.hpfFrequency);
        const ChunkCoefficients c { coefficientFor (s.attackMs), coefficientFor (fallMs),
                                    coefficientFor (s.transientMs), coefficientFor (fastMs),
                                    coefficientFor (s.releaseMs) };

        const auto chunkLift = right != nullptr
                                 ? processChunk<true> (left + position, right + position, n, s, c)
                                 : processChunk<false> (left + position, nullptr, n, s, c);
        largestLift = std::max (largestLift, chunkLift);

        crestCount += static_cast<std::uint32_t> (n);
        histCount += static_cast<std::uint32_t> (n);
        phase = (phase + n) % gridLength;
        position += n;
    }

    return largestLift;
}

template <bool stereo>
float Engine::processChunk (float* left, float* right, int n, const BlockSettings& s, const ChunkCoefficients& c)
{
    const auto delay = lookahead.load();
    const auto speedPerSample = static_cast<float> (1.0 / rate);
    const auto filtered = hpfFreq >= 1.0f;
    float largestLift = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const auto k = smoothCoef;
        inGain.step (k);
        outGain.step (k);
        liftMix.step (k);
        idle.step (k);
        warm.step (k);
        neutral.step (k);
        bite.step (k);

        const auto xL = left[i];
        const auto xR = stereo ? right[i] : xL;
        const auto xgL = xL * inGain.current;
        const auto xgR = xR * inGain.current;

        // Look-ahead: the detector runs on the present, the lift on the delayed signal.
        delayLeft[static_cast<size_t> (delayPos)] = xgL;
        delayRight[static_cast<size_t> (delayPos)] = xgR;
        auto readPos = delayPos + delaySize - delay;
        if (readPos >= delaySize)
            readPos -= delaySize;
        const auto dL = delayLeft[static_cast<size_t> (readPos)];
        const auto dR = delayRight[static_cast<size_t> (readPos)];
        delayPos = delayPos + 1 == delaySize ? 0 : delayPos + 1;

        const auto ungain = 1.0f / std::max (inGain.current, smallestGain);
        const auto dryL = dL * ungain;
        const auto dryR = dR * ungain;

        // Detector: high-passed, held peak, released envelope.
        const auto hL = filtered ? hpf.process (xgL, 0) : xgL;
        const auto hR = filtered ? hpf.process (xgR, 1) : xgR;
        const auto K = std::max (std::abs (hL), std::abs (hR));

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
        const auto levelDb = env > levelFloor ? dbOf (env) : silenceDb;

        // Transient: how far the envelope jumped above its slowly rising copy. Where the two
        // are equal the jump is 0 dB, which does not count, so no logarithm is needed.
        slowEnv = env > slowEnv ? env + (slowEnv - env) * slowAttack : env;
        float candidate = 0.0f;

        if (env > transientSilence && env > slowEnv)
            candidate = std::clamp ((levelDb - dbOf (std::max (levelFloor, slowEnv)) - transientStartDb) / transientSpanDb,
                                    0.0f, 1.0f);

        transient = std::max (transient * c.transient, candidate);

        if (levelDb > s.openAbove)
            gateOpen = true;
        else if (levelDb < s.closeBelow)
            gateOpen = false;

        float target = 0.0f;

        if (gateOpen)
        {
            auto u = s.threshold - levelDb;

            if (u >= kneeHalfWidth)
                u *= s.slope;
            else if (u > -kneeHalfWidth)
                u = squared (u + kneeHalfWidth) * s.slope / (4.0f * kneeHalfWidth);
            else
                u = 0.0f;

            if (u > s.range + landingHalfWidth)
                u = s.range;
            else if (u > s.range - landingHalfWidth)
                u -= squared (u - (s.range - landingHalfWidth)) / (4.0f * landingHalfWidth);

            const auto lift = std::max (0.0f, std::min (s.range, u));
            const auto f = std::clamp ((levelDb - s.gate) * fadeInPerDb, 0.0f, 1.0f);
            target = (3.0f - 2.0f * f) * f * f * lift;
        }

        target *= (1.0f - s.sustain * transient) * (1.0f - attackFocusDepth * s.attack * (1.0f - transient));

        if (currentLiftDb > target)
        {
            const auto coef = c.fall + transient * (c.attack - c.fall);
            currentLiftDb = target + (currentLiftDb - target) * coef;
        }
        else if (s.autoRelease)
        {
            const auto m = std::min (currentLiftDb + releaseSpeed * speedPerSample, target);
            const auto q = target + (currentLiftDb - target) * c.fast;
            currentLiftDb = m + transient * s.attack * (std::max (m, q) - m);
        }
        else
        {
            const auto coef = c.release + transient * s.attack * (c.fast - c.release);
            currentLiftDb = target + (currentLiftDb - target) * coef;
        }

        if (currentLiftDb < liftFloorDb)
            currentLiftDb = 0.0f;

        crestPeak = K > crestPeak ? K : K + (crestPeak - K) * crestPeakRelease;
        crestMs = crestMsCoef * crestMs + (1.0f - crestMsCoef) * K * K;

        if ((crestCount + static_cast<std::uint32_t> (i)) % crestStride == 0)
        {
            const auto rms = std::sqrt (crestMs);
            const auto x = rms > crestSilence ? (dbOf (std::max (levelFloor, crestPeak / rms)) - denseCrestDb) / crestSpanDb
                                              : 0.5f;
            const auto speedTarget = x < 0.0f ? slowestSpeed : slowestSpeed + speedSpan * std::min (1.0f, x);
            releaseSpeed += (speedTarget - releaseSpeed) * speedGlide;
        }

        const auto liftGain = gainForDb (currentLiftDb) - 1.0f;
        const auto lL = liftGain * dL;
        const auto lR = liftGain * dR;

        const auto voicedL = neutral.current * lL
                           + warm.current * warmShelf.process (warmLowpass.process (lL, 0), 0)
                           + bite.current * bitePeak.process (biteHighpass.process (lL, 0), 0);
        const auto voicedR = neutral.current * lR
                           + warm.current * warmShelf.process (warmLowpass.process (lR, 1), 1)
                           + bite.current * bitePeak.process (biteHighpass.process (lR, 1), 1);

        const auto wetL = dL + liftMix.current * voicedL;
        const auto wetR = dR + liftMix.current * voicedR;

        const auto gm = gainModeOn > 0.5f ? (inGain.current <= smallestGain ? 1.0f / smallestGain : 1.0f / inGain.current)
                                          : 1.0f;
        const auto outL = outGain.current * gm * wetL;
        const auto outR = outGain.current * gm * wetR;

        left[i] = outL + idle.current * (dryL - outL);

        if constexpr (stereo)
            right[i] = outR + idle.current * (dryR - outR);

        largestLift = std::max (largestLift, currentLiftDb);

        if (levelDb > histogramFloorDb && (histCount + 1u + static_cast<std::uint32_t> (i)) % histogramStride == 0)
            ++levelHistogram[static_cast<size_t> (histogramBin (levelDb))];
    }

    return largestLift;
}
} // namespace bu
