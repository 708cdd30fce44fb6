#pragma once

#include <cctype>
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
} // namespace kweptest
