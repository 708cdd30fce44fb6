/*
 * Puts the process under a comma-decimal locale for one scope. The constructor saves the global
 * C++ locale and the C library's locale name, installs the named locale and checks its decimal
 * point, and the destructor restores both.
 */
#include "tests/support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>

namespace kweptest
{
namespace
{
constexpr const char* commaLocaleName = "de_DE.UTF-8";
} // namespace

ScopedCommaDecimalLocale::ScopedCommaDecimalLocale()
    : previousGlobal(), previousCLocale (std::setlocale (LC_ALL, nullptr))
{
    try
    {
        // A named global C++ locale also sets the C library's locale.
        std::locale::global (std::locale (commaLocaleName));
    }
    catch (const std::runtime_error&)
    {
        ADD_FAILURE() << "the locale " << commaLocaleName << " is not available; scripts/test generates it "
                      << "(or run: localedef -i de_DE -f UTF-8 " << commaLocaleName << ")";
        return;
    }

    EXPECT_STREQ (std::localeconv()->decimal_point, ",") << commaLocaleName << " does not write a decimal comma";
}

ScopedCommaDecimalLocale::~ScopedCommaDecimalLocale()
{
    std::locale::global (previousGlobal);
    std::setlocale (LC_ALL, previousCLocale.c_str());
}
} // namespace kweptest
