#include "processor/engine/TopDownOversampler.h"

#include "processor/engine/ProcessingGrid.h"

namespace td
{
namespace
{
constexpr double fourTimesUpTo = 60000.0;
constexpr size_t stereo = 2;
} // namespace

int oversamplingStagesFor (double sampleRate)
{
    return sampleRate <= fourTimesUpTo ? 2 : 1;
}

std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int stages)
{
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        stereo, static_cast<size_t> (stages), juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler->initProcessing (static_cast<size_t> (kwep::gridLength));
    oversampler->reset();
    return oversampler;
}
} // namespace td
