#pragma once

#include <cctype>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

namespace kweptest
{
// A readable case name made fit for a parameterised test's name: every character other
// than a letter or a digit becomes an underscore.
inline std::string testName (const std::string& text)
{
    std::string name = text;

    for (auto& ch : name)
        if (! std::isalnum (static_cast<unsigned char> (ch)))
            ch = '_';

    return name;
}

// A number as a case's printed parameter shows it, and so as CTest's name of the case does:
// rounded to maxDecimals, without trailing zeros, with a point whatever the locale. The name
// stays the same in every build, even where the last bits of a computed value do not.
inline std::string decimal (double value, int maxDecimals = 3)
{
    if (std::isnan (value))
        return "NaN";

    if (std::isinf (value))
        return value < 0.0 ? "-inf" : "inf";

    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << std::fixed << std::setprecision (maxDecimals) << value;
    auto text = out.str();

    if (text.find ('.') != std::string::npos)
    {
        text.erase (text.find_last_not_of ('0') + 1);

        if (text.back() == '.')
            text.pop_back();
    }

    return text == "-0" ? "0" : text;
}
} // namespace kweptest
