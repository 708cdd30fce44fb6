#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qn48ui
{
// How many of the 12 LEDs light for a harmonic weight level: none at -60 dB or less, all
// from -15 dB.
int harmonicLitCount (float valueDb);

// A row of 12 LEDs showing how much harmonic weight is being added.
class HarmonicPrint : public juce::Component, public juce::SettableTooltipClient
{
public:
    HarmonicPrint();
    ~HarmonicPrint() override;

    void paint (juce::Graphics& g) override;

    float value = -120.0f;

    static constexpr int ledCount = 12;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonicPrint)
};
} // namespace qn48ui
