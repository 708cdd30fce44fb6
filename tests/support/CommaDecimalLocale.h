#pragma once

#include <locale>
#include <string>

namespace kweptest
{
// While it lives, the process runs under a locale whose decimal separator is a comma, as a
// host in most of Europe does: both the C library's locale and the global C++ locale are
// switched, and both are put back afterwards. scripts/test makes the locale available; when
// it is missing the test fails rather than passing without having checked anything.
class ScopedCommaDecimalLocale
{
public:
    ScopedCommaDecimalLocale();
    ~ScopedCommaDecimalLocale();

    ScopedCommaDecimalLocale (const ScopedCommaDecimalLocale&) = delete;
    ScopedCommaDecimalLocale& operator= (const ScopedCommaDecimalLocale&) = delete;

private:
    std::locale previousGlobal;
    std::string previousCLocale;
};
} // namespace kweptest
