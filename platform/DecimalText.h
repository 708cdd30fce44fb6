#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

// Decimal numbers to and from text with a '.' as the decimal point, whatever the locale of
// the C library or of C++ streams: hosts and JUCE itself switch those, and the texts must
// not change with them.
namespace kwep
{
// Fixed-point notation with `places` digits after the point, correctly rounded from the
// exact value (an exact tie goes to the even digit); no point when `places` is 0.
juce::String fixedDecimal (double value, int places);

// The shortest text that reads back as exactly `value` (a whole number keeps a ".0", as
// JUCE writes one); for numbers stored as text, such as a saved state's values.
juce::String exactDecimal (double value);

// The number at the start of a stored text, read as JUCE reads one (leading spaces, a sign,
// digits, a fraction, an exponent; "nan" and "inf"; 0 when no number starts the text), but
// with a decimal point whatever the locale and without JUCE 7.0.5's overflow on an exponent
// of many digits: one beyond the range of a double gives infinity or 0.
double storedDecimal (std::string_view text);

// Reads an optional sign, digits, and an optional point with a fraction from the start of
// `text`; reading stops at the first character that does not fit. Returns false, leaving
// `value` alone, when no digit can be read.
bool readDecimal (std::string_view text, double& value);
} // namespace kwep
