#include "platform/DecimalText.h"
#include "processor/ParameterGesture.h"
#include "processor/ParameterIds.h"
#include "processor/QN48AudioProcessor.h"
#include "processor/StateText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

// The state block is the framework's binary-wrapped XML: the magic "VC2!", the byte count of
// the text (little-endian), the XML on one line and a zero byte. Hosts hand back whatever
// was saved, so everything read from it is checked before it reaches the processor: its text
// before the framework parses it (StateText.cpp), the values after.
namespace
{
// Version 4 stores the threshold in its parameter; older states need it set on load.
constexpr int stateVersion = 4;
constexpr int versionWithoutVersion = 1;
constexpr int versionWithRootThreshold = 3;

// Editor widths are stored with the panel's design width, so that a change of design
// rescales them.
constexpr int designWidth = 760;

// States older than version 3 ran the compressor at this threshold.
constexpr float legacyThresholdDb = -14.0f;
// Version 3 kept the threshold as a root property; it is taken within the parameter's range.
constexpr double rootThresholdDefaultDb = -20.0;

constexpr int noUpPreset = -1;

namespace prop
{
constexpr const char* stateVersion = "stateVersion";
constexpr const char* uiWidth = "uiWidth";
constexpr const char* uiDesign = "uiDesign";
constexpr const char* program = "program";
constexpr const char* upPreset = "upPreset";
constexpr const char* threshold = "threshold";
constexpr const char* application = "application";
constexpr const char* userPreset = "userPreset";
constexpr const char* id = "id";
constexpr const char* value = "value";
} // namespace prop

// The framework's type of a parameter's child.
constexpr const char* parameterChildType = "PARAM";

// The tree of a state's element. Text elements carry nothing of ours and a value tree cannot
// hold them: they are passed over here, in one walk, where the framework's removal walks every
// sibling before each one. An element may repeat an attribute: the framework reads the first
// one but writes the last, so a restored value would not be the one saved next; only the first
// is kept.
juce::ValueTree treeOf (const juce::XmlElement& xml)
{
    juce::ValueTree tree (xml.getTagName());

    for (int i = 0; i < xml.getNumAttributes(); ++i)
    {
        const juce::Identifier name (xml.getAttributeName (i));

        if (! tree.hasProperty (name))
            tree.setProperty (name, xml.getAttributeValue (i), nullptr);
    }

    for (auto* child : xml.getChildIterator())
        if (! child->isTextElement())
            tree.appendChild (treeOf (*child), nullptr);

    return tree;
}

// A number in the tree: a text from the block is read by our own reader, which behaves as
// the framework's but cannot overflow on a damaged exponent.
double numberOf (const juce::var& value)
{
    if (value.isString())
        return kwep::storedDecimal (value.toString().toStdString());

    return static_cast<double> (value);
}

// A stored number as the framework's text of it reads, or nothing when it is absent or not
// finite. Read in double precision so that no stored text can overflow what is computed from it.
std::optional<double> storedNumber (const juce::ValueTree& tree, const char* name)
{
    if (! tree.hasProperty (name))
        return {};

    const auto number = numberOf (tree.getProperty (name));
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}

// A stored whole number (the fraction of a text such as "3.7" is dropped, as an integer
// reading does), limited to [low, high].
int storedWholeNumber (const juce::ValueTree& tree, const char* name, int fallback, int low, int high)
{
    const auto number = storedNumber (tree, name);
    const auto whole = number ? std::trunc (*number) : static_cast<double> (fallback);
    return static_cast<int> (juce::jlimit (static_cast<double> (low), static_cast<double> (high), whole));
}

// The editor width for the current design: 0 (never set) stays 0.
int rescaledWidth (const juce::ValueTree& tree)
{
    const auto width = std::trunc (storedNumber (tree, prop::uiWidth).value_or (0.0));
    const auto design = std::trunc (storedNumber (tree, prop::uiDesign).value_or (designWidth));

    if (width < 1.0)
        return 0;

    const auto scaled = std::round (width * designWidth / std::max (design, 1.0));
    return static_cast<int> (juce::jlimit (0.0, static_cast<double> (std::numeric_limits<int>::max()), scaled));
}

// A "value" that is not a finite number must never reach a parameter: without it the
// parameter takes its default, as for any child without a value. A finite one is kept as
// the number it reads as, so that the framework never reads the text itself.
void removeNonFiniteValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (parameters.getParameter (child.getProperty (prop::id).toString()) == nullptr)
            continue;

        if (! child.hasProperty (prop::value))
            continue;

        const auto value = static_cast<float> (numberOf (child.getProperty (prop::value)));

        if (std::isfinite (value))
            child.setProperty (prop::value, value, nullptr);
        else
            child.removeProperty (prop::value, nullptr);
    }
}

// The framework gives a parameter without a child its default; a state that lacks one (saved
// before the parameter existed, or damaged) must leave that setting as it is instead.
void addMissingChildren (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* parameter : parameters.processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || tree.getChildWithProperty (prop::id, ranged->paramID).isValid())
            continue;

        juce::ValueTree child (parameterChildType);
        child.setProperty (prop::id, ranged->paramID, nullptr);
        child.setProperty (prop::value, parameters.getRawParameterValue (ranged->paramID)->load(), nullptr);
        tree.appendChild (child, nullptr);
    }
}

// JUCE writes a double through a C++ stream that takes the global locale, so a host that
// sets a decimal-comma locale would save "0,5", which reads back as 0. The numbers become
// text here, with a decimal point whatever the locale.
void writeNumbersAsText (juce::ValueTree tree)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);

        if (const auto& value = tree.getProperty (name); value.isDouble())
            tree.setProperty (name, kwep::exactDecimal (static_cast<double> (value)), nullptr);
    }

    for (auto child : tree)
        writeNumbersAsText (child);
}
} // namespace

void QN48AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Our own properties go on a copy only: the live tree never holds them.
    const auto write = [this, &destData] (juce::ValueTree state)
    {
        state.setProperty (prop::stateVersion, stateVersion, nullptr);
        state.setProperty (prop::uiWidth, uiWidth.load(), nullptr);
        state.setProperty (prop::uiDesign, designWidth, nullptr);
        state.setProperty (prop::program, currentProgram.load(), nullptr);
        state.setProperty (prop::upPreset, upPreset.load(), nullptr);

        writeNumbersAsText (state);
        destData.reset();

        if (const auto xml = state.createXml())
            copyXmlToBinary (*xml, destData);
    };

    write (apvts.copyState());

    // What a restored block left in the tree for others is saved with our settings, which add
    // properties, children and digits. Near the bounds of what a restore takes, that could make
    // a block the next restore turns away, losing every setting: then ours are saved alone.
    if (! kwep::stateTextOfBlock (destData.getData(), static_cast<int> (destData.getSize())))
    {
        juce::ValueTree own (apvts.state.getType());
        addMissingChildren (own, apvts);
        write (own);
    }
}

void QN48AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto text = kwep::stateTextOfBlock (data, sizeInBytes);

    if (! text)
        return;

    const auto xml = juce::parseXML (*text);
    const auto type = apvts.state.getType().toString();

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (type))
        return;

    if (paramUndo != nullptr)
        paramUndo->requestDiscard();

    // A tag that matched only ignoring case is written back as ours at the next save.
    xml->setTagName (type);
    auto tree = treeOf (*xml);
    removeNonFiniteValues (tree, apvts);

    uiWidth.exchange (rescaledWidth (tree));
    currentProgram.exchange (storedWholeNumber (tree, prop::program, 0, 0, getNumPrograms() - 1));
    upPreset.exchange (storedWholeNumber (tree, prop::upPreset, noUpPreset, noUpPreset, upPresetCount - 1));

    const auto version = storedWholeNumber (tree, prop::stateVersion, versionWithoutVersion,
                                            std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    auto& threshold = *apvts.getParameter (qn48::ids::threshold);
    const auto& thresholdRange = threshold.getNormalisableRange();
    const auto migratedThreshold = version < versionWithRootThreshold
        ? legacyThresholdDb
        : static_cast<float> (juce::jlimit (static_cast<double> (thresholdRange.start),
                                            static_cast<double> (thresholdRange.end),
                                            storedNumber (tree, prop::threshold).value_or (rootThresholdDefaultDb)));

    for (const auto* name : { prop::uiWidth, prop::uiDesign, prop::program, prop::upPreset, prop::application,
                              prop::userPreset, prop::stateVersion, prop::threshold })
        tree.removeProperty (name, nullptr);

    addMissingChildren (tree, apvts);
    apvts.replaceState (tree);

    if (version <= versionWithRootThreshold)
        kwep::setPlainAsGesture (threshold, migratedThreshold);

    // Reported now, as a mode key does, rather than when the audio thread first sees the
    // restored mode: a host that reads the latency once after loading a session must get the
    // restored mode's.
    reportLatency();
}
