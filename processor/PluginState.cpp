#include "processor/QN48AudioProcessor.h"

void QN48AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void QN48AudioProcessor::setStateInformation (const void*, int)
{
}
