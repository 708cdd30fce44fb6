#include "processor/Programs.h"

#include "processor/QN48AudioProcessor.h"

namespace qn48
{
namespace
{
// "Mix Bus" works gently on a whole mix and starts from a high threshold.
constexpr int mixBusProgram = 6;
constexpr float mixBusThresholdDb = -3.0f;
constexpr float applicationThresholdDb = -20.0f;
} // namespace

const std::array<Application, 8>& applications()
{
    static const std::array<Application, 8> table { {
        { "Drum Bus", 3.0f, 120.0f, 1, 90.0f, 70.0f, 55.0f, 0, true },
        { "Snare", 1.2f, 80.0f, 2, 60.0f, 100.0f, 60.0f, 2, true },
        { "Guitars", 1.5f, 150.0f, 1, 70.0f, 100.0f, 50.0f, 0, true },
        { "Bass", 4.0f, 200.0f, 1, 0.0f, 100.0f, 65.0f, 0, true },
        { "Vocal", 1.0f, 90.0f, 1, 100.0f, 100.0f, 35.0f, 1, true },
        { "Mix Bus", 25.0f, 250.0f, 0, 120.0f, 100.0f, 25.0f, 1, true },
        { "Parallel Smash", 0.5f, 60.0f, 4, 60.0f, 35.0f, 80.0f, 2, true },
        { "Weight Only", 25.0f, 160.0f, 0, 80.0f, 100.0f, 64.0f, 1, false },
    } };
    return table;
}

float applicationThreshold (int program)
{
    return program == mixBusProgram ? mixBusThresholdDb : applicationThresholdDb;
}
} // namespace qn48

const std::array<QN48AudioProcessor::UpPreset, 8>& QN48AudioProcessor::upPresets()
{
    static const std::array<UpPreset, 8> table { {
        { "Snare Body", 9.0f, 2.0f, 60.0f, 1000.0f, 120.0f, 100.0f, 0 },
        { "Toms", 10.0f, 2.0f, 70.0f, 1000.0f, 70.0f, 100.0f, 0 },
        { "Ghost Notes", 8.0f, 2.5f, -60.0f, 150.0f, 120.0f, 100.0f, 2 },
        { "Clean Guitar", 8.0f, 2.0f, 40.0f, 1000.0f, 90.0f, 100.0f, 1 },
        { "Vocal", 6.0f, 1.6f, 0.0f, 1000.0f, 100.0f, 100.0f, 1 },
        { "Brass & Strings", 6.0f, 1.8f, 20.0f, 1000.0f, 80.0f, 100.0f, 1 },
        { "Bass", 8.0f, 2.0f, 50.0f, 1000.0f, 0.0f, 100.0f, 0 },
        { "Drum Bus Parallel", 10.0f, 3.0f, 40.0f, 1000.0f, 100.0f, 45.0f, 0 },
    } };
    return table;
}

const juce::String QN48AudioProcessor::getProgramName (int index)
{
    if (index < 1)
        return "Default";

    if (index <= static_cast<int> (qn48::applications().size()))
        return qn48::applications()[static_cast<size_t> (index - 1)].name;

    return {};
}

void QN48AudioProcessor::setCurrentProgram (int)
{
}

void QN48AudioProcessor::applyUpPreset (int)
{
}

void QN48AudioProcessor::switchMode (int)
{
}
