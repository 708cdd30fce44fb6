// A session whose state string a damaged or crafted project file changed. JUCE's LV2 client
// decodes that string before the plug-in sees any of it, and its decoder allocates whatever
// size the string claims: a negative or huge one ended the host. The plug-in survives each,
// keeps its settings, allocates nothing of the size claimed, and restores a valid session after.
#include "tests/host/Lv2DirectHost.h"
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/EditedStateStrings.h"

#include <gtest/gtest.h>

namespace kwephost
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Far more than the host's parse of a session and the plug-in's restore ask for at once
// (a state's block is at most 64 KB), far less than any size below claims.
constexpr size_t largestAllocationAllowed = 16 << 20;

const std::string stateStringPredicate = ":StateString> \"";

// Where the session's state string lies between its quotes; npos when it has none.
std::pair<size_t, size_t> stateStringSpan (const std::string& session)
{
    const auto start = session.find (stateStringPredicate);

    if (start == std::string::npos)
        return { std::string::npos, std::string::npos };

    const auto from = start + stateStringPredicate.size();
    return { from, session.find ('"', from) };
}

// The session with its state string replaced.
std::string withStateString (const std::string& session, const std::string& string)
{
    const auto [from, to] = stateStringSpan (session);
    return to == std::string::npos ? std::string() : session.substr (0, from) + string + session.substr (to);
}

std::string stateStringOf (const std::string& session)
{
    const auto [from, to] = stateStringSpan (session);
    return to == std::string::npos ? std::string() : session.substr (from, to - from);
}

// Turtle's long string, which may hold line breaks: two more quotes on each side of a string.
std::string asLongString (const std::string& string)
{
    return "\"\"" + string + "\"\"";
}

std::string sessionWith (const Lv2Bundle& bundle, const Lv2DirectInstance::Values& values)
{
    Lv2DirectInstance instance (bundle, rate, blockSize);
    instance.queueSet (values);
    instance.runBlock();
    return instance.saveState();
}

struct DamagedString
{
    const char* name;
    const char* string;
};

std::ostream& operator<< (std::ostream& os, const DamagedString& row) { return os << row.string; }

const DamagedString damagedStrings[] = {
    { "MinusOne", "-1." },
    { "SmallestInt", "-2147483648." },
    { "LargestUnsignedInt", "4294967295." },
    { "LargestInt", "2147483647." },
    { "HundredMegabytes", "99999999." },
};

class Lv2DamagedStateString : public ::testing::TestWithParam<DamagedString>
{
};

TEST_P (Lv2DamagedStateString, LeavesThePluginAsItWas)
{
    const Lv2Bundle bundle;
    ASSERT_NE (bundle.plugin(), nullptr);

    Lv2DirectInstance instance (bundle, rate, blockSize);
    ASSERT_TRUE (instance.isValid());
    instance.queueSet ({ { "mix", 40.0f }, { "threshold", -30.0f } });
    instance.runBlock();
    const auto session = instance.saveState();
    const auto damaged = withStateString (session, GetParam().string);
    ASSERT_FALSE (damaged.empty()) << session;

    {
        const kweptest::AudioThreadGuard guard;
        ASSERT_TRUE (instance.restoreState (damaged));
        EXPECT_LT (guard.largestAllocation(), largestAllocationAllowed);
    }

    instance.runBlock();
    EXPECT_EQ (instance.saveState(), session) << "the settings changed";

    const auto valid = sessionWith (bundle, { { "mix", 70.0f }, { "ratio", 3.0f } });
    ASSERT_TRUE (instance.restoreState (valid));
    instance.runBlock();
    EXPECT_EQ (instance.saveState(), valid) << "a valid session did not restore";
}

INSTANTIATE_TEST_SUITE_P (BuiltBinary, Lv2DamagedStateString, ::testing::ValuesIn (damagedStrings),
                          [] (const auto& info) { return std::string (info.param.name); });

// A session whose state string a tool has edited or written with spaces, tabs or line breaks
// around it or inside it: the framework's decoder skips them, and so sessions like these
// restored before the plug-in decoded the string itself.
class Lv2EditedStateString : public ::testing::TestWithParam<kweptest::StateStringEdit>
{
};

TEST_P (Lv2EditedStateString, RestoresTheSettingsOfThePlainString)
{
    const Lv2Bundle bundle;
    ASSERT_NE (bundle.plugin(), nullptr);

    const auto session = sessionWith (bundle, { { "mode", 1.0f }, { "upMix", 40.0f }, { "upThreshold", -30.0f } });
    const auto plain = stateStringOf (session);
    ASSERT_FALSE (plain.empty()) << session;
    const auto edited = withStateString (session, asLongString (GetParam().apply (plain)));

    Lv2DirectInstance instance (bundle, rate, blockSize);
    ASSERT_TRUE (instance.isValid());
    ASSERT_TRUE (instance.restoreState (edited)) << edited;
    instance.runBlock();
    EXPECT_EQ (instance.saveState(), session) << "the settings were not restored from\n" << edited;
}

INSTANTIATE_TEST_SUITE_P (BuiltBinary, Lv2EditedStateString, ::testing::ValuesIn (kweptest::stateStringEdits()),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
} // namespace kwephost
