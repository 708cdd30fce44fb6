// What an LV2 host's generic controls show. A host asks the plug-in for its values with a
// patch:Get (Ardour sends one when it activates the plug-in) and shows the patch:Set answers:
// they must be the plug-in's real values at insert, after a session's state is restored and
// after a program change. A restore or program change is announced unasked as well, for hosts
// that ask only once. Older hosts forge their messages as atom:Blank objects rather than
// atom:Object, and are answered alike.
#include "tests/host/Lv2DirectHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace kwephost
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

using Values = Lv2DirectInstance::Values;

enum class Change
{
    none,
    sessionRestore,
    programChange
};

struct Case
{
    const char* name;
    Change change;
    bool hostAsks;
    bool olderHost = false; // forges atom:Blank objects
};

std::ostream& operator<< (std::ostream& os, const Case& c) { return os << c.name; }

const Case cases[] = {
    { "AtInsert", Change::none, true },
    { "AfterSessionRestore", Change::sessionRestore, true },
    { "AfterSessionRestoreUnasked", Change::sessionRestore, false },
    { "AfterProgramChange", Change::programChange, true },
    { "AfterProgramChangeUnasked", Change::programChange, false },
    { "AtInsertAskedByAnOlderHost", Change::none, true, true },
    { "AfterSessionRestoreByAnOlderHost", Change::sessionRestore, true, true },
};

// The program "Snare" sets these; everything else keeps its default.
const Values snare { { "attack", 1.2f }, { "release", 80.0f }, { "ratio", 2.0f }, { "sidechain", 60.0f },
                     { "mix", 100.0f },  { "weight", 60.0f },  { "colour", 2.0f }, { "compress", 1.0f },
                     { "threshold", -20.0f } };

class HostControls : public ::testing::TestWithParam<Case>
{
protected:
    Values defaults() const
    {
        Values result;

        for (const auto& parameter : bundle.parameters())
            result[parameter.id] = parameter.defaultValue;

        return result;
    }

    // Every other parameter moved away from its default: to another step of a choice, or to a
    // point inside a continuous range. A restore leaves the rest where a fresh instance has
    // them, and only an announcement of every value tells the host what they are.
    Values movedHalf() const
    {
        Values result;
        bool move = true;

        for (const auto& p : bundle.parameters())
        {
            if (move && ! p.scalePoints.empty())
                result[p.id] = p.defaultValue == p.maximum ? p.minimum : p.maximum;
            else if (move)
                result[p.id] = p.minimum + 0.37f * (p.maximum - p.minimum);

            move = ! move;
        }

        return result;
    }

    // A session saved from another instance whose parameters the host (of the same kind)
    // changed; returns the values that instance showed.
    Values restoreASavedSession (Lv2DirectInstance& instance)
    {
        Lv2DirectInstance saved (bundle, rate, blockSize);
        EXPECT_TRUE (saved.isValid());
        saved.forgeAsBlank (GetParam().olderHost);
        const auto moved = movedHalf();
        saved.queueSet (moved);
        saved.runBlock();
        saved.queueGet();
        const auto shown = saved.runBlock();
        const auto defaultValues = defaults();
        EXPECT_EQ (shown.size(), defaultValues.size());

        for (const auto& [id, value] : shown)
            if (moved.count (id) != 0)
                EXPECT_NE (value, defaultValues.at (id)) << id;

        const auto session = saved.saveState();
        EXPECT_FALSE (session.empty());
        EXPECT_TRUE (instance.restoreState (session));
        return shown;
    }

    Lv2Bundle bundle;
};

TEST_P (HostControls, ShowThePluginsRealValues)
{
    ASSERT_NE (bundle.plugin(), nullptr);
    Lv2DirectInstance instance (bundle, rate, blockSize);
    ASSERT_TRUE (instance.isValid());
    instance.forgeAsBlank (GetParam().olderHost);

    // A block first, so that only what follows the change counts.
    instance.runBlock();
    auto expected = defaults();

    if (GetParam().change == Change::sessionRestore)
    {
        expected = restoreASavedSession (instance);
    }
    else if (GetParam().change == Change::programChange)
    {
        const auto preset = bundle.presetUri ("Snare");
        ASSERT_FALSE (preset.empty());
        ASSERT_TRUE (instance.loadPreset (preset));

        for (const auto& [id, value] : snare)
            expected[id] = value;
    }

    ASSERT_EQ (expected.size(), 22u);

    if (GetParam().hostAsks)
        instance.queueGet();

    const auto shown = instance.runBlock();
    ASSERT_EQ (shown.size(), expected.size());

    for (const auto& [id, value] : expected)
    {
        ASSERT_EQ (shown.count (id), 1u) << id;
        EXPECT_NEAR (shown.at (id), value, 1.0e-3f * std::max (1.0f, std::abs (value))) << id;
    }
}

// The host keeps its "enabled" port on. Bypass set as a parameter holds, and blocks in which
// nothing changed announce nothing (the port never moves Bypass).
TEST (HostBypass, SetAsAParameterItHoldsAndQuietBlocksAnnounceNothing)
{
    Lv2Bundle bundle;
    ASSERT_NE (bundle.plugin(), nullptr);
    Lv2DirectInstance instance (bundle, rate, blockSize);
    ASSERT_TRUE (instance.isValid());

    instance.runBlock();
    instance.queueSet ({ { "bypass", 1.0f } });
    instance.runBlock();
    EXPECT_TRUE (instance.runBlock().empty());

    instance.queueGet();
    const auto shown = instance.runBlock();
    ASSERT_EQ (shown.count ("bypass"), 1u);
    EXPECT_EQ (shown.at ("bypass"), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (BuiltLv2, HostControls, ::testing::ValuesIn (cases),
                          [] (const auto& testParam) { return std::string (testParam.param.name); });
} // namespace
} // namespace kwephost
