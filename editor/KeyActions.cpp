#include "editor/QN48AudioProcessorEditor.h"

#include "processor/ParameterIds.h"

#include <cmath>

namespace ids = qn48::ids;

namespace
{
constexpr float bottomUpAbove = 0.5f;     // raw mode values above this are Bottom Up
constexpr float autoReleaseFrom = 999.5f; // raw upRelease values from here on read "Auto"
constexpr std::array<float, 2> releaseKeyValues { 150.0f, 1000.0f };   // FAST, AUTO
constexpr int meterCaptionHeight = 26;    // the caption under the right-hand meter names its signal

float rawValue (QN48AudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// One edit of a parameter to a plain value, as the host sees a click: begin, set, end.
void setAsGesture (QN48AudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);

    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    parameter->endChangeGesture();
}
} // namespace

void QN48AudioProcessorEditor::installKeyActions()
{
    topDownKey.lit = [this] { return audioProcessor.modeValue->load() <= bottomUpAbove; };
    topDownKey.onClick = [this] { switchToMode (false); };
    bottomUpKey.lit = [this] { return audioProcessor.modeValue->load() > bottomUpAbove; };
    bottomUpKey.onClick = [this] { switchToMode (true); };

    for (int i = 0; i < (int) upRatioKeys.size(); ++i)
    {
        upRatioKeys[(size_t) i].lit = [this, i] { return upRatioKeyLit (i); };
        upRatioKeys[(size_t) i].onClick = [this, i] { setUpRatio (i); };
    }

    fastKey.lit = [this] { return releaseKeyLit (0); };
    fastKey.onClick = [this] { setUpRelease (0); };
    autoKey.lit = [this] { return releaseKeyLit (1); };
    autoKey.onClick = [this] { setUpRelease (1); };

    learnKey.lit = [this] { return learnKeyLit(); };
    learnKey.onClick = [this] { requestLearn(); };
}

// A click on the key of the current mode changes nothing: switching resets every setting.
void QN48AudioProcessorEditor::switchToMode (bool bottomUp)
{
    if ((audioProcessor.modeValue->load() > bottomUpAbove) == bottomUp)
        return;

    audioProcessor.switchMode (bottomUp ? 1 : 0);
    lastProgram = -1;
    layout();
    repaintAfterModeChange();
}

void QN48AudioProcessorEditor::repaintAfterModeChange()
{
    content.repaint();
    topDownKey.repaint();
    bottomUpKey.repaint();
    presetWindow.repaint();
}

// Nearness is a ratio (a distance of logarithms), so 1.73 is nearer 1.5 and 1.74 nearer 2;
// a tie keeps the lower ratio.
bool QN48AudioProcessorEditor::upRatioKeyLit (int index) const
{
    const auto x = rawValue (audioProcessor, ids::upRatio);
    size_t best = 0;

    for (size_t j = 1; j < upRatioValues.size(); ++j)
        if (std::abs (std::log (upRatioValues[j] / x)) < std::abs (std::log (upRatioValues[best] / x)))
            best = j;

    return (int) best == index;
}

void QN48AudioProcessorEditor::setUpRatio (int index)
{
    setAsGesture (audioProcessor, ids::upRatio, upRatioValues[(size_t) index]);
}

// FAST lights for every manual release time, not only its own 150 ms.
bool QN48AudioProcessorEditor::releaseKeyLit (int index) const
{
    const auto isAuto = rawValue (audioProcessor, ids::upRelease) >= autoReleaseFrom;
    return isAuto == (index == 1);
}

void QN48AudioProcessorEditor::setUpRelease (int index)
{
    setAsGesture (audioProcessor, ids::upRelease, releaseKeyValues[(size_t) index]);
}

// A request the audio thread has not taken yet already lights the lamp.
bool QN48AudioProcessorEditor::learnKeyLit() const
{
    return audioProcessor.learnActive.load() || audioProcessor.learnRequest.load();
}

void QN48AudioProcessorEditor::requestLearn()
{
    audioProcessor.learnRequest.exchange (true);
}

void QN48AudioProcessorEditor::showMeterInput (bool input)
{
    meterShowsInput = input;
    outKey.repaint();
    inKey.repaint();

    const auto meter = rightMeterArea.withHeight (rightMeterArea.getHeight() + (float) meterCaptionHeight);
    const auto area = juce::Rectangle<int> (juce::roundToInt (meter.getX()), juce::roundToInt (meter.getY()),
                                            juce::roundToInt (meter.getWidth()),
                                            juce::jmax (0, juce::roundToInt (meter.getHeight())))
                          .getIntersection (content.getLocalBounds());

    if (! area.isEmpty())
        content.repaint (area);
}

void QN48AudioProcessorEditor::copyLayersToDisplay()
{
    display.showGr = layerSelector.layerOn[0];
    display.showIn = layerSelector.layerOn[1];
    display.showOut = layerSelector.layerOn[2];
    display.repaint();
}
