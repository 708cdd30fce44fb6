/*
 * Keeps the smoothed controls of the Top Down path. prepare sets each smoother's ramp length from
 * the rate and places it at its value with nothing pending. setTargets then moves every target but
 * Slam's, taking four voicing targets and drive from the chosen Character row. gridStep moves Slam
 * and advances the voicing smoothers one grid period at a time. prepare must come first, since the
 * ramp lengths are only set there.
 */
#include "processor/engine/TopDownControls.h"

#include "processor/engine/Character.h"
#include "processor/engine/ProcessingGrid.h"

#include <cmath>

namespace td
{
namespace
{
constexpr double gainRampSeconds = 0.03;
constexpr double switchRampSeconds = 0.025; // compressor in/out, bypass
constexpr double weightRampSeconds = 0.04;
constexpr double voicingRampSeconds = 0.06;


using Smoother = juce::SmoothedValue<float>;

// reset turns the ramp seconds into a sample count at this rate; setting current and target
// together leaves the smoother settled, so the first block does not ramp from a stale value.
void start (Smoother& s, double rate, double seconds, float value)
{
    s.reset (rate, seconds);
    s.setCurrentAndTargetValue (value);
}
} // namespace


void Controls::prepare (double rate, const Targets& t)
{
    // characterRow must be a valid row of colourTable: the cast does no range check.
    const auto& row = colourTable[static_cast<size_t> (t.characterRow)];

    start (inGainSmooth, rate, gainRampSeconds, t.inGain);
    start (outGainSmooth, rate, gainRampSeconds, t.outGain);
    start (mixSmooth, rate, gainRampSeconds, t.mix);
    start (compressSmooth, rate, switchRampSeconds, t.compress);
    start (bypassSmooth, rate, switchRampSeconds, t.bypass);
    start (weightSmooth, rate, weightRampSeconds, t.weight);
    start (linkSmooth, rate, gainRampSeconds, t.link);
    // Emphasis starts from emphasisDepthDb whatever the targets hold.
    start (emphasisSmooth, rate, voicingRampSeconds, emphasisDepthDb);
    start (biasSmooth, rate, voicingRampSeconds, row.bias);
    start (lowShelfSmooth, rate, voicingRampSeconds, row.lowShelfDb);
    start (lowMidSmooth, rate, voicingRampSeconds, row.lowMidDb);
    start (presenceSmooth, rate, voicingRampSeconds, row.presenceDb);
    start (airSmooth, rate, voicingRampSeconds, row.airDb);
    start (driveSmooth, rate, voicingRampSeconds, row.drive);
    start (slamSmooth, rate, voicingRampSeconds, t.slam);
}

void Controls::setTargets (const Targets& t)
{
    const auto& row = colourTable[static_cast<size_t> (t.characterRow)];

    inGainSmooth.setTargetValue (t.inGain);
    outGainSmooth.setTargetValue (t.outGain);
    mixSmooth.setTargetValue (t.mix);
    compressSmooth.setTargetValue (t.compress);
    linkSmooth.setTargetValue (t.link);
    bypassSmooth.setTargetValue (t.bypass);
    weightSmooth.setTargetValue (t.weight);
    emphasisSmooth.setTargetValue (emphasisDepthDb);
    biasSmooth.setTargetValue (row.bias);
    lowShelfSmooth.setTargetValue (row.lowShelfDb);
    lowMidSmooth.setTargetValue (row.lowMidDb);
    presenceSmooth.setTargetValue (row.presenceDb);
    airSmooth.setTargetValue (row.airDb);
    driveSmooth.setTargetValue (row.drive);
}

void Controls::gridStep (float slamTarget)
{
    // The Slam target is set before the skips, so this grid step already moves toward it.
    slamSmooth.setTargetValue (slamTarget);

    // One skip covers a whole grid period. At 48 kHz a 0.06 s voicing ramp is 2880 samples, which
    // these steps finish in 45 grid periods.
    for (auto* s : { &emphasisSmooth, &biasSmooth, &lowShelfSmooth, &lowMidSmooth, &presenceSmooth, &airSmooth,
                     &driveSmooth, &slamSmooth })
        s->skip (kwep::gridLength);
}
} // namespace td
