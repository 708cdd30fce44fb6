/*
 * Holds the factory tables and the code that writes them into parameters: host programs for Top
 * Down mode, Bottom Up presets, and the switch between the two modes. Every write goes through a
 * gesture helper, one parameter after another in a fixed order. setCurrentProgram and
 * applyUpPreset both store the new index before their writes begin.
 */
#include "processor/Programs.h"

#include "processor/ParameterGesture.h"
#include "processor/ParameterIds.h"
#include "processor/QN48AudioProcessor.h"

#include <iterator>

namespace
{
// The longest Bottom Up release; it means the automatic release.
constexpr float autoReleaseMs = 1000.0f;

// Every ID used here is one of the layout's, so the lookup cannot fail.
juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& parameters, const char* id)
{
    auto* parameter = parameters.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}
} // namespace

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
    // Entries follow Application's field order: name, attack in ms, release in ms, ratio index,
    // sidechain in Hz, mix %, weight %, colour index and compress. A table position plus one is
    // the host program number.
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
    // Program numbers are the table index plus one, so program 6 is applications()[5], Mix Bus,
    // and gets -3 dB; every other number gets -20 dB.
    return program == mixBusProgram ? mixBusThresholdDb : applicationThresholdDb;
}
} // namespace qn48

const std::array<QN48AudioProcessor::UpPreset, QN48AudioProcessor::upPresetCount>& QN48AudioProcessor::upPresets()
{
    static const std::array<UpPreset, upPresetCount> table { {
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
    // Any index below 1, negative ones included, is named Default.
    if (index < 1)
        return "Default";

    if (index <= static_cast<int> (qn48::applications().size()))
        return qn48::applications()[static_cast<size_t> (index - 1)].name;

    // Past the last application the name is empty.
    return {};
}

void QN48AudioProcessor::setCurrentProgram (int index)
{
    // Casting to unsigned turns a negative index into a huge value, so a single comparison rejects
    // both ends: -1 and 9 both return here.
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (getNumPrograms()))
        return;

    // Choosing the current program again keeps the user's edits made since.
    if (index == currentProgram.load())
        return;

    // Host programs belong to Top Down mode.
    if (isBottomUp())
        return;

    // Stored first, so that anything watching the parameters already sees the new program.
    currentProgram.exchange (index);

    namespace ids = qn48::ids;
    const auto p = [this] (const char* id) -> juce::RangedAudioParameter& { return parameterOf (apvts, id); };
    // values lines up with this array entry by entry, so the two must change together; threshold
    // is written last.
    const char* const order[] = { ids::attack, ids::release, ids::ratio, ids::sidechain, ids::mix,
                                  ids::weight, ids::colour, ids::compress, ids::threshold };

    // Program 0 resets these nine parameters to their defaults instead of taking a table entry.
    if (index == 0)
    {
        for (const auto* id : order)
            kwep::setDefaultAsGesture (p (id));

        return;
    }

    const auto& app = qn48::applications()[static_cast<size_t> (index - 1)];
    // Ratio and colour are choice indices passed as plain values, which the choice's range
    // converts to normalised; compress becomes 1 or 0.
    const float values[] = { app.attack, app.release, static_cast<float> (app.ratio), app.sidechain, app.mix,
                             app.weight, static_cast<float> (app.colour), app.compress ? 1.0f : 0.0f,
                             qn48::applicationThreshold (index) };

    for (size_t i = 0; i < std::size (order); ++i)
        kwep::setPlainAsGesture (p (order[i]), values[i]);
}

// A negative index resets the seven parameters to their defaults; an index past the table is still
// stored but sets none of them.
void QN48AudioProcessor::applyUpPreset (int index)
{
    upPreset.exchange (index);

    namespace ids = qn48::ids;
    const auto p = [this] (const char* id) -> juce::RangedAudioParameter& { return parameterOf (apvts, id); };
    const char* const order[] = { ids::upRange, ids::upRatio, ids::upFocus, ids::upRelease, ids::upHpf,
                                  ids::upMix, ids::colour };

    if (index < 0)
    {
        for (const auto* id : order)
            kwep::setDefaultAsGesture (p (id));

        return;
    }

    if (index >= static_cast<int> (upPresets().size()))
        return;

    const auto& preset = upPresets()[static_cast<size_t> (index)];
    // Release is capped at the automatic value, so an entry above 1000 ms would still land on
    // auto.
    const float values[] = { preset.upRange, preset.upRatio, preset.upFocus,
                             juce::jmin (preset.upRelease, autoReleaseMs), preset.upHpf, preset.upMix,
                             static_cast<float> (preset.colour) };

    for (size_t i = 0; i < std::size (order); ++i)
        kwep::setPlainAsGesture (p (order[i]), values[i]);
}

void QN48AudioProcessor::switchMode (int newMode)
{
    const auto toBottomUp = newMode != 0;

    // Any nonzero newMode means Bottom Up; asking for the mode already in effect changes nothing,
    // so the current settings survive.
    if (toBottomUp == isBottomUp())
        return;

    // The new mode starts from a clean slate; only the host's bypass survives the switch.
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->paramID != qn48::ids::bypass && ranged->paramID != qn48::ids::mode)
                kwep::setDefaultAsGesture (*ranged);

    // The stored program and up preset go back to Default and to none.
    currentProgram.exchange (0);
    upPreset.exchange (-1);

    // Mode is written last, as its own gesture, after the defaults and the stored indices.
    kwep::setPlainAsGesture (parameterOf (apvts, qn48::ids::mode), toBottomUp ? 1.0f : 0.0f);

    // Reported now rather than when the audio thread first sees the new mode.
    reportLatency();
}
