#include "processor/QN48AudioProcessor.h"

void QN48AudioProcessor::processTopDown (juce::AudioBuffer<float>&, int, int)
{
}
