#pragma once

#include "editor/kit/GraphScales.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace qn48ui
{
// A scrolling graph of the last six seconds: gain reduction, driven input and output, with a
// draggable dashed threshold line, a vertical plot drag that drives the input gain, and
// status overlays. The editor's tick feeds the histories and flags.
class Display : public juce::Component
{
public:
    Display();
    ~Display() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    // Near the threshold line (its tag included), and inside the plot.
    bool nearThresholdLine (juce::Point<float> position) const;
    bool inPlot (juce::Point<float> position) const;

    juce::RangedAudioParameter* inputParameter = nullptr;
    juce::RangedAudioParameter* thresholdParameter = nullptr;
    float thresholdDb = -20.0f;
    bool showIn = true;
    bool showGr = true;
    bool showOut = true;
    bool compressorIn = true;
    bool bypassed = false;
    bool audioPresent = false;
    std::array<float, graph::historyLength> grHistory;
    std::array<float, graph::historyLength> inHistory;
    std::array<float, graph::historyLength> outHistory;
    int writeIndex = 0;
    juce::Rectangle<float> plotArea;
    bool plotHover = false;
    bool thresholdHover = false;
    bool draggingThreshold = false;
    bool draggingInput = false;
    float dragInputDb = 0.0f;
    float dragLastY = 0.0f;

private:
    std::array<juce::Point<float>, graph::historyLength> tracePoints (const std::array<float, graph::historyLength>& history,
                                                                      bool gainReduction) const;
    void paintGrid (juce::Graphics& g) const;
    void paintLevelTraces (juce::Graphics& g) const;
    void paintThreshold (juce::Graphics& g) const;
    void paintGainReduction (juce::Graphics& g) const;
    void paintReadout (juce::Graphics& g) const;
    void paintStatus (juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Display)
};
} // namespace qn48ui
