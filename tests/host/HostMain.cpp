#include "tests/host/PluginLoader.h"
#include "tests/support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    kwephost::makeSureHomeIsSet();
    ::testing::InitGoogleTest (&argc, argv);

    // JUCE's message manager for the whole run: plug-ins are created and driven on this
    // thread, as a DAW's message thread would, and the host's own JUCE assertions fail the test.
    ::testing::AddGlobalTestEnvironment (new kweptest::JuceTestEnvironment());

    // A loaded VST3 carries its own copy of JUCE, which on Linux runs a message thread of its
    // own in this process; it reports latency changes from there, and JUCE's host, which
    // defers such a restart to its message thread, asserts that it was called on another.
    const kweptest::ScopedFrameworkAssertions restartFromThePluginsMessageThread ("juce_VST3PluginFormat.cpp:3635");

    return RUN_ALL_TESTS();
}
