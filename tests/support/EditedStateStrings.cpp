/*
 * Supplies a table of named edits that rewrite a state string the way session tools may. Each edit
 * is a plain function applied to the original text.
 */
#include "tests/support/EditedStateStrings.h"

namespace kweptest
{
namespace
{
// Lines of the given length, each followed by the line break, as tools wrap long strings.
std::string wrapped (const std::string& text, size_t lineLength, const std::string& lineBreak)
{
    std::string result;

    // The last line may be shorter: 100 characters at 76 give lines of 76 and 24. Empty text gives
    // an empty result, with no line break.
    for (size_t start = 0; start < text.size(); start += lineLength)
        result += text.substr (start, lineLength) + lineBreak;

    return result;
}
} // namespace

const std::vector<StateStringEdit>& stateStringEdits()
{
    // Built once on first call. The indented edit starts with a line break and puts CRLF plus four
    // spaces after every line, so its result ends in spaces.
    static const std::vector<StateStringEdit> edits {
        { "TrailingSpace", [] (const std::string& s) { return s + " "; } },
        { "TrailingLineBreak", [] (const std::string& s) { return s + "\n"; } },
        { "LeadingSpace", [] (const std::string& s) { return " " + s; } },
        { "LeadingTab", [] (const std::string& s) { return "\t" + s; } },
        { "CarriageReturnAndLineFeed", [] (const std::string& s) { return s + "\r\n"; } },
        { "LinesOf76Characters", [] (const std::string& s) { return wrapped (s, 76, "\n"); } },
        { "LinesOf76CharactersIndented", [] (const std::string& s) { return "\n    " + wrapped (s, 76, "\r\n    "); } },
    };

    return edits;
}
} // namespace kweptest
