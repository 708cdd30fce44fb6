/*
 * Builds the processor's parameter layout: 22 parameters, each passed through finite before it is
 * added. Float parameters get a range, a default, a unit label and a pair of text functions, one
 * for display and one for typed entry. Choice parameters get their item list and a default index.
 */
#include "processor/FiniteParameter.h"
#include "processor/ParameterIds.h"
#include "processor/QN48AudioProcessor.h"
#include "processor/SnappedBoolParameter.h"
#include "processor/ValueTexts.h"

namespace
{
// Version hints: 2 for the Top Down set, 3 for the mode and the Bottom Up set.
constexpr int topDownVersion = 2;
constexpr int bottomUpVersion = 3;

using TextFunction = juce::String (*) (float, int);
using ParseFunction = float (*) (const juce::String&);

// Every parameter holds only finite values, whatever a host hands it.
std::unique_ptr<juce::RangedAudioParameter> finite (std::unique_ptr<juce::RangedAudioParameter> parameter)
{
    // The built parameter is moved into the wrapper's constructor, and the layout receives the
    // wrapper in its place.
    return std::make_unique<qn48::FiniteParameter> (std::move (parameter));
}

std::unique_ptr<juce::RangedAudioParameter> floatParameter (const char* id, int version, const char* name,
                                                           juce::NormalisableRange<float> range,
                                                           float defaultValue, const char* label,
                                                           TextFunction text, ParseFunction parse)
{
    // The label is the unit that hosts may show next to the value; the two functions turn a plain
    // value into display text and turn typed text back into a plain value.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (label)
                          .withStringFromValueFunction (text)
                          .withValueFromStringFunction (parse);

    return finite (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, version }, name, range,
                                                                defaultValue, attributes));
}

std::unique_ptr<juce::RangedAudioParameter> choiceParameter (const char* id, int version, const char* name,
                                                             const juce::StringArray& items, int defaultIndex)
{
    return finite (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, version }, name, items,
                                                                 defaultIndex));
}
} // namespace

// The order of the add calls fixes each parameter's index, and it matches ids::hostOrder.
juce::AudioProcessorValueTreeState::ParameterLayout QN48AudioProcessor::layout()
{
    namespace ids = qn48::ids;
    namespace t = qn48::texts;
    using Range = juce::NormalisableRange<float>;

    juce::AudioProcessorValueTreeState::ParameterLayout parameters;
    const auto td = topDownVersion;
    const auto bu = bottomUpVersion;

    // Each range is start, end, step and skew: here the value moves in 0.1 dB steps over ±24 dB,
    // and it is linear because the skew is 1.
    parameters.add (floatParameter (ids::input, td, "Input", Range (-24.0f, 24.0f, 0.1f, 1.0f), 0.0f, "dB",
                                    t::signedDbText, t::numberFromText));
    parameters.add (floatParameter (ids::threshold, td, "Threshold", Range (-30.0f, 0.0f, 0.1f, 1.0f), -3.0f, "dB",
                                    t::signedDbText, t::numberFromText));
    parameters.add (floatParameter (ids::weight, td, "Weight", Range (0.0f, 100.0f, 0.1f, 1.0f), 40.0f, "%",
                                    t::percentText, t::numberFromText));
    parameters.add (floatParameter (ids::output, td, "Output", Range (-24.0f, 24.0f, 0.1f, 1.0f), 0.0f, "dB",
                                    t::signedDbText, t::numberFromText));
    // A skew below 1 gives more of the control's travel to low values: at normalised 0.5, attack
    // is 0.5 + 49.5 × 0.5^(1/0.35) ≈ 7.3 ms, not 25 ms.
    parameters.add (floatParameter (ids::attack, td, "Attack", Range (0.5f, 50.0f, 0.01f, 0.35f), 25.0f, "ms",
                                    t::msText, t::numberFromText));
    // At normalised 0.5, release is 40 + 1160 × 0.5^(1/0.4) ≈ 245 ms.
    parameters.add (floatParameter (ids::release, td, "Release", Range (40.0f, 1200.0f, 1.0f, 0.4f), 160.0f, "ms",
                                    t::msText, t::numberFromText));
    // Choice defaults are item indices, so ratio starts at 2:1; Character's 1 is Neutral and Gain
    // Mode's 2 is Auto.
    parameters.add (choiceParameter (ids::ratio, td, "Ratio", { "2:1", "4:1", "8:1", "20:1", "Slam" }, 0));
    parameters.add (floatParameter (ids::mix, td, "Mix", Range (0.0f, 100.0f, 0.1f, 1.0f), 100.0f, "%",
                                    t::percentText, t::numberFromText));
    // 0 Hz means the filter is off, as the applications table also records.
    parameters.add (floatParameter (ids::sidechain, td, "SC HPF", Range (0.0f, 300.0f, 1.0f, 0.6f), 80.0f, "Hz",
                                    t::hzOrOffText, t::hzOrOffFromText));
    // It is constructed with only an ID and a name, so its default comes from SnappedBoolParameter
    // itself.
    parameters.add (finite (std::make_unique<qn48::SnappedBoolParameter> (juce::ParameterID { ids::compress, td },
                                                                          "Compressor")));
    parameters.add (choiceParameter (ids::colour, td, "Character", { "Warm", "Neutral", "Bite" }, 1));
    parameters.add (choiceParameter (ids::gainMode, td, "Gain Mode", { "Off", "Link", "Auto" }, 2));
    // Bypass starts off; the processor returns it from getBypassParameter, and switchMode never
    // resets it.
    parameters.add (finite (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ids::bypass, td },
                                                                        "Bypass", false)));
    // Mode's item index is 0 for Top Down and 1 for Bottom Up, and isBottomUp compares the raw
    // value against 0.5.
    parameters.add (choiceParameter (ids::mode, bu, "Mode", { "Top Down", "Bottom Up" }, 0));
    parameters.add (floatParameter (ids::upThreshold, bu, "Up Threshold", Range (-60.0f, -6.0f, 0.1f, 1.0f), -26.0f,
                                    "dB", t::dbText, t::numberFromText));
    parameters.add (floatParameter (ids::upFloor, bu, "Up Floor", Range (-72.0f, -20.0f, 0.1f, 1.0f), -50.0f, "dB",
                                    t::dbText, t::numberFromText));
    parameters.add (floatParameter (ids::upRange, bu, "Up Range", Range (0.0f, 24.0f, 0.1f, 1.0f), 8.0f, "dB",
                                    t::dbText, t::numberFromText));
    parameters.add (floatParameter (ids::upRatio, bu, "Up Ratio", Range (1.2f, 4.0f, 0.01f, 0.6f), 2.0f, "",
                                    t::upRatioText, t::upRatioFromText));
    parameters.add (floatParameter (ids::upFocus, bu, "Up Focus", Range (-100.0f, 100.0f, 1.0f, 1.0f), 30.0f, "",
                                    t::focusText, t::focusFromText));
    // The default of 1000 ms is the top of the range, which Programs.cpp treats as the automatic
    // release, so Bottom Up starts on auto.
    parameters.add (floatParameter (ids::upRelease, bu, "Up Release", Range (20.0f, 1000.0f, 1.0f, 0.45f), 1000.0f,
                                    "", t::releaseOrAutoText, t::releaseOrAutoFromText));
    parameters.add (floatParameter (ids::upHpf, bu, "Up Det. HPF", Range (0.0f, 300.0f, 1.0f, 0.6f), 90.0f, "Hz",
                                    t::hzOrOffText, t::hzOrOffFromText));
    parameters.add (floatParameter (ids::upMix, bu, "Up Mix", Range (0.0f, 100.0f, 0.1f, 1.0f), 100.0f, "%",
                                    t::percentText, t::numberFromText));

    return parameters;
}
