#include "platform/DecimalText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kwep
{
namespace
{
bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

juce::String fixedDecimal (double value, int places)
{
    // Enough for any double in fixed notation with the few places the texts use.
    char buffer[400];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, places);

    if (result.ec != std::errc())
        return {};

    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

juce::String exactDecimal (double value)
{
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);

    if (result.ec != std::errc())
        return {};

    juce::String text (buffer, static_cast<size_t> (result.ptr - buffer));

    if (std::isfinite (value) && ! text.containsAnyOf (".e"))
        text << ".0";

    return text;
}

double storedDecimal (std::string_view text)
{
    std::size_t start = 0;

    while (start < text.size() && (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r')))
        ++start;

    auto negative = false;

    if (start < text.size() && (text[start] == '+' || text[start] == '-'))
        negative = text[start++] == '-';

    double magnitude = 0.0;
    const auto* first = text.data() + start;
    const auto result = std::from_chars (first, text.data() + text.size(), magnitude, std::chars_format::general);

    if (result.ec == std::errc::invalid_argument)
        return 0.0;

    // Out of range: from_chars leaves the value alone. Decide by the exponent's sign.
    if (result.ec == std::errc::result_out_of_range)
    {
        const std::string_view number (first, static_cast<size_t> (result.ptr - first));
        const auto e = number.find_first_of ("eE");
        const auto tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }

    return negative ? -magnitude : magnitude;
}

bool readDecimal (std::string_view text, double& value)
{
    std::size_t end = 0;
    const bool negative = end < text.size() && text[end] == '-';

    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;

    const auto numberStart = end;
    bool anyDigit = false;

    for (; end < text.size() && isDigit (text[end]); ++end)
        anyDigit = true;

    if (end < text.size() && text[end] == '.')
        for (++end; end < text.size() && isDigit (text[end]); ++end)
            anyDigit = true;

    if (! anyDigit)
        return false;

    // from_chars reads the same digits as strtod in the "C" locale, but takes no sign.
    double magnitude = 0.0;
    const auto result = std::from_chars (text.data() + numberStart, text.data() + end, magnitude);

    if (result.ec == std::errc::invalid_argument)
        return false;

    // Without an exponent only a long run of integer digits overflows; a long run of zeros
    // after the point underflows to zero. strtod gives infinity and zero there too.
    if (result.ec == std::errc::result_out_of_range)
    {
        const auto integerDigits = text.substr (numberStart, text.find ('.', numberStart) - numberStart);
        const bool large = integerDigits.find_first_not_of ('0') != std::string_view::npos;
        magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
    }

    value = negative ? -magnitude : magnitude;
    return true;
}
} // namespace kwep
