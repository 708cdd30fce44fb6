#pragma once

#include <juce_core/juce_core.h>

// Display texts and parse rules of the host parameters. Text functions take the plain value
// (already snapped by the framework) and a maximum length that they ignore; parse functions
// take what the user typed and return a plain value, which the framework then clamps.
namespace qn48::texts
{
// Value with one decimal, correctly rounded from the float's exact value, ties to even.
juce::String oneDecimal (float value);
// Nearest integer, ties to even.
juce::String roundedInteger (float value);

juce::String signedDbText (float value, int maximumLength);
juce::String dbText (float value, int maximumLength);
juce::String percentText (float value, int maximumLength);
juce::String msText (float value, int maximumLength);
juce::String hzOrOffText (float value, int maximumLength);
juce::String upRatioText (float value, int maximumLength);
juce::String focusText (float value, int maximumLength);
juce::String releaseOrAutoText (float value, int maximumLength);

float numberFromText (const juce::String& text);
float hzOrOffFromText (const juce::String& text);
float releaseOrAutoFromText (const juce::String& text);
float upRatioFromText (const juce::String& text);
float focusFromText (const juce::String& text);

// Values of upRelease from here up mean the automatic release.
inline constexpr float autoReleaseFrom = 999.5f;
} // namespace qn48::texts
