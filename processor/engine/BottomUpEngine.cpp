/*
 * Turns the raw parameters into each block's settings and one-pole coefficients, keeps them while
 * the parameters stay bit-identical, and runs the upward compressor over grid-aligned chunks.
 * prepare sizes the look-ahead lines and designs the voicing filters for a rate, then calls reset,
 * so it must come before any process call. reset clears the detector, lift and histogram state,
 * and jumps the smoothed settings to the given parameters. Each process call takes the block's
 * settings through settingsFor, sets the smoothing targets and the detector filter, then hands
 * runChunk one chunk at a time.
 */
#include "processor/engine/BottomUpEngine.h"

#include "processor/engine/BottomUpChunk.h"
#include "processor/engine/FilterDesign.h"
#include "processor/engine/OnePole.h"
#include "processor/engine/ParameterGain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
constexpr float initialReleaseSpeed = 40.0f; // dB/s

// Gate: this far below the threshold at the most, opening and closing this far either side.
constexpr float gateBelowThreshold = 6.0f;
constexpr float gateHysteresis = 2.0f;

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
} // namespace

int lookaheadFor (double rate)
{
    // Rounds the look-ahead time to samples, with at least one: 48000 Hz gives 72 and 44100 Hz
    // gives 66 (from 66.15).
    return std::max (1, static_cast<int> (std::lround (Engine::lookaheadSeconds * rate)));
}

bool sameSettings (const Params& a, const Params& b)
{
    // Compares bit patterns, so a NaN matches an identical NaN while -0 and +0 differ.
    auto same = [] (float x, float y) { return std::memcmp (&x, &y, sizeof (float)) == 0; };

    return same (a.input, b.input) && same (a.output, b.output) && a.gainModeOn == b.gainModeOn
           && same (a.upThreshold, b.upThreshold) && same (a.upFloor, b.upFloor) && same (a.upRange, b.upRange)
           && same (a.upRatio, b.upRatio) && same (a.upFocus, b.upFocus) && same (a.upRelease, b.upRelease)
           && same (a.upHpf, b.upHpf) && same (a.upMix, b.upMix) && a.colour == b.colour && a.idle == b.idle;
}

BlockSettings blockSettings (const Params& p)
{
    BlockSettings s {};
    s.inGain = kwep::parameterGain (p.input);
    s.outGain = kwep::parameterGain (p.output);
    s.liftMix = std::clamp (p.upMix, 0.0f, 1.0f);
    s.idle = p.idle ? 1.0f : 0.0f;
    // Exactly one voicing weight is 1: a colour below 0 counts as Warm and one above 2 as Bite.
    s.warm = p.colour <= 0 ? 1.0f : 0.0f;
    s.neutral = p.colour == 1 ? 1.0f : 0.0f;
    s.bite = p.colour >= 2 ? 1.0f : 0.0f;
    s.gainModeOn = p.gainModeOn ? 1.0f : 0.0f;

    // Focus splits by sign: 30 gives sustain 0.3 and attack 0, and -50 gives attack 0.5 and
    // sustain 0.
    s.sustain = std::max (p.upFocus, 0.0f) / 100.0f;
    s.attack = std::max (-p.upFocus, 0.0f) / 100.0f;

    // With focus -50: attackMs = 0.3 + 6 x 0.5 = 3.3 and transientMs = 6 + 24 x 0.5 = 18.
    s.attackMs = 0.3f + 6.0f * s.attack;
    s.transientMs = 6.0f + 24.0f * std::max (s.attack, s.sustain);
    // Releases under 5 ms become 5 ms, and from 999.5 ms the release is automatic (the default
    // 1000 is).
    s.releaseMs = p.upRelease > shortestReleaseMs ? p.upRelease : shortestReleaseMs;
    s.autoRelease = p.upRelease >= autoReleaseFrom;

    s.threshold = p.upThreshold;
    // The gate sits at least 6 dB under the threshold: with the defaults -26 and -50 it is -50,
    // opening above -48 and closing below -52.
    s.gate = std::min (p.upThreshold - gateBelowThreshold, p.upFloor);
    s.openAbove = s.gate + gateHysteresis;
    s.closeBelow = s.gate - gateHysteresis;
    // Ratio 2 gives slope 0.5, and ratios below 1 count as 1, which gives slope 0 and no lift.
    s.slope = 1.0f - 1.0f / std::max (p.upRatio, 1.0f);
    s.range = std::max (p.upRange, 0.0f);
    s.hpfFrequency = p.upHpf;
    return s;
}

void Engine::prepare (double newRate, const Params& params)
{
    rate = newRate;
    const auto samples = lookaheadFor (rate);
    // At 48000 Hz the line reaches 73 samples back: 72 of look-ahead plus the sample being
    // written.
    delaySize = samples + 1;
    // Each line holds the look-ahead plus one full chunk, the most runChunk is given.
    delayLeft.assign (static_cast<size_t> (samples + kwep::gridLength), 0.0f);
    delayRight.assign (static_cast<size_t> (samples + kwep::gridLength), 0.0f);

    using kwep::onePoleCoefficient;
    // Stored as one minus the pole, the fraction of the remaining gap that Smoothed::step closes
    // each sample.
    smoothCoef = 1.0f - onePoleCoefficient (settingsSmoothing, rate);
    envRelease = onePoleCoefficient (envelopeRelease, rate);
    holdSamples = static_cast<int> (peakHold * rate);
    slowAttack = onePoleCoefficient (slowEnvelopeRise, rate);
    crestPeakRelease = onePoleCoefficient (crestPeakReleaseTime, rate);
    crestMsCoef = onePoleCoefficient (crestMeanSquareTime, rate);

    // The cap keeps the lowpass under Nyquist at low rates: at 8000 Hz it sits at 3600 Hz, not
    // 4200.
    warmLowpass.setCoefficients (filters::lowPass (rate, std::min (warmLowpassMaxShare * rate, warmLowpassHz),
                                                   filters::butterworthDivisor));
    warmShelf.setCoefficients (filters::lowShelf (rate, warmShelfHz, warmShelfA));
    biteHighpass.setCoefficients (filters::highPass (rate, biteHighpassHz, filters::butterworthDivisor));
    bitePeak.setCoefficients (filters::peaking (rate, std::min (bitePeakMaxShare * rate, bitePeakHz),
                                                bitePeakDivisor, bitePeakA));

    // Published only after the lines have been sized for the same length.
    lookahead.store (samples);
    reset (params);
}

void Engine::reset (const Params& params)
{
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill (delayRight.begin(), delayRight.end(), 0.0f);

    jumpToSettings (params);

    hpf.reset();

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

    // Clearing these makes the next block derive its settings and write its chunk settings again.
    settingsHeld = false;
    restingSettingsWritten = false;
}

void Engine::jumpToSettings (const Params& params)
{
    const auto s = blockSettings (params);
    inGain.jumpTo (s.inGain);
    outGain.jumpTo (s.outGain);
    liftMix.jumpTo (s.liftMix);
    idle.jumpTo (s.idle);
    warm.jumpTo (s.warm);
    neutral.jumpTo (s.neutral);
    bite.jumpTo (s.bite);
    // Not smoothed: it takes the new value at once, both here and in setTargets.
    gainModeOn = s.gainModeOn;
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

const BlockSettings& Engine::settingsFor (const Params& params)
{
    if (settingsHeld && sameSettings (params, heldParams))
        return heldSettings;

    heldParams = params;
    heldSettings = blockSettings (params);

    auto coefficientFor = [this] (double ms) { return kwep::onePoleCoefficient (ms * 0.001, rate); };
    const auto& s = heldSettings;
    // Braced in the field order of ChunkCoefficients: attack, fall, transient, fast, release.
    heldCoefficients = { coefficientFor (s.attackMs), coefficientFor (fallMs), coefficientFor (s.transientMs),
                         coefficientFor (fastMs), coefficientFor (s.releaseMs) };
    settingsHeld = true;
    return heldSettings;
}

float Engine::process (float* left, float* right, int numSamples, const Params& params, int& phase)
{
    // The targets, the detector filter and the time constants follow the block's settings, so
    // every chunk of the block has the same.
    const auto& s = settingsFor (params);
    const auto& c = heldCoefficients;

    setTargets (s);
    hpf.follow (rate, s.hpfFrequency);

    float largestLift = 0.0f;

    for (int position = 0; position < numSamples;)
    {
        // A chunk never crosses a grid boundary: with phase at gridLength - 10 and 100 samples,
        // the first chunk is 10, then phase is 0 and later chunks take up to a whole grid length.
        const auto n = std::min (numSamples - position, kwep::gridLength - phase);
        const auto chunkLift = runChunk (*this, left + position, right != nullptr ? right + position : nullptr, n, s, c);
        largestLift = std::max (largestLift, chunkLift);

        crestCount += static_cast<std::uint32_t> (n);
        histCount += static_cast<std::uint32_t> (n);
        // The phase goes back through the reference, so the next block continues on the same grid.
        phase = (phase + n) % kwep::gridLength;
        position += n;
    }

    return largestLift;
}
} // namespace bu
