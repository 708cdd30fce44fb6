/*
 * Turns parameter values into display texts and typed texts back into values. Display texts build
 * on two formatters, one decimal or the nearest integer with ties to even, and add units or words
 * such as Off, Even and Auto, which the parsers read back.
 */
#include "processor/ValueTexts.h"

#include "platform/DecimalText.h"

#include <cmath>

namespace qn48::texts
{
namespace
{
// The leading decimal number of the text, 0 when no digit can be read.
float leadingDecimal (const juce::String& text)
{
    double value = 0.0;
    kwep::readDecimal (text.toStdString(), value);
    return static_cast<float> (value);
}

// nearbyint in the default rounding mode sends halves to the even neighbour.
double nearestTiesToEven (double value)
{
    return std::nearbyint (value);
}
} // namespace

juce::String oneDecimal (float value)
{
    const auto text = kwep::fixedDecimal (static_cast<double> (value), 1);

    // A value that rounds to zero from below reads "0.0", not "-0.0".
    if (text == "-0.0")
        return "0.0";

    return text;
}

juce::String roundedInteger (float value)
{
    const auto rounded = nearestTiesToEven (static_cast<double> (value));
    return juce::String (static_cast<juce::int64> (rounded));
}

juce::String signedDbText (float value, int)
{
    return (value > 0.0f ? "+" : "") + oneDecimal (value) + " dB";
}

juce::String dbText (float value, int)
{
    return oneDecimal (value) + " dB";
}

juce::String percentText (float value, int)
{
    return roundedInteger (value) + " %";
}

juce::String msText (float value, int)
{
    // Below 10 ms one decimal shows, so 2.5 reads "2.5 ms". From 10 up the integer shows, so 12.5
    // reads "12 ms".
    return (value < 10.0f ? oneDecimal (value) : roundedInteger (value)) + " ms";
}

juce::String hzOrOffText (float value, int)
{
    if (value < 1.0f)
        return "Off";

    return roundedInteger (value) + " Hz";
}

juce::String upRatioText (float value, int)
{
    return "1:" + oneDecimal (value);
}

juce::String focusText (float value, int)
{
    const auto magnitude = nearestTiesToEven (std::abs (static_cast<double> (value)));

    // Rounding comes before the test, so -2.5 rounds to 2 and reads "Even", while -3.5 rounds to 4
    // and reads "Attack 4".
    if (magnitude < 3.0)
        return "Even";

    const auto amount = juce::String (static_cast<juce::int64> (magnitude));
    return (value < 0.0f ? "Attack " : "Sustain ") + amount;
}

juce::String releaseOrAutoText (float value, int)
{
    if (value >= autoReleaseFrom)
        return "Auto";

    return roundedInteger (value) + " ms";
}

float numberFromText (const juce::String& text)
{
    // Only digits, dots and signs stay, so "-12.5 dB" reads as -12.5. A text such as "1:4" would
    // read as 14, which is why the ratio has its own parser.
    return leadingDecimal (text.retainCharacters ("0123456789.-+"));
}

float hzOrOffFromText (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("off"))
        return 0.0f;

    return numberFromText (text);
}

float releaseOrAutoFromText (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("auto"))
        return 1000.0f;

    return numberFromText (text);
}

float upRatioFromText (const juce::String& text)
{
    // Only the part after the last colon counts and signs are dropped, so "1:4.5" gives 4.5.
    const auto afterColon = text.containsChar (':') ? text.fromLastOccurrenceOf (":", false, false)
                                                    : text;
    return leadingDecimal (afterColon.retainCharacters ("0123456789."));
}

float focusFromText (const juce::String& text)
{
    const auto lowered = text.trim().toLowerCase();

    if (lowered.startsWith ("even"))
        return 0.0f;

    const auto magnitude = std::abs (numberFromText (lowered));
    // The sign comes from the word alone, so "Attack 4" gives -4 while a bare "-4" gives +4.
    return lowered.startsWith ("att") ? -magnitude : magnitude;
}
} // namespace qn48::texts
