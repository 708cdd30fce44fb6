#include "processor/QN48AudioProcessor.h"

void QN48AudioProcessor::setCurrentProgram (int)
{
}

const juce::String QN48AudioProcessor::getProgramName (int index)
{
    return index < 1 ? "Default" : juce::String();
}
