/*
 * Chooses how many 2x stages the Weight stage uses at a rate, and builds the stereo oversampler
 * for one-grid-period sub-blocks.
 */
#include "processor/engine/TopDownOversampler.h"

#include "processor/engine/ProcessingGrid.h"

namespace td
{
namespace
{
constexpr double fourTimesUpTo = 60000.0;
constexpr int stereo = 2;
} // namespace

int oversamplingStagesFor (double sampleRate)
{
    // At 48 kHz two stages run at 192 kHz; 96 kHz takes one.
    return sampleRate <= fourTimesUpTo ? 2 : 1;
}

std::unique_ptr<HalfBandOversampler> makeOversampler (int stages)
{
    return std::make_unique<HalfBandOversampler> (stereo, stages, kwep::gridLength);
}
} // namespace td
