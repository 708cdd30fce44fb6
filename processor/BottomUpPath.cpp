#include "processor/QN48AudioProcessor.h"

void QN48AudioProcessor::processBottomUp (juce::AudioBuffer<float>&, int, int)
{
}
