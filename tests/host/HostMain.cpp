#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{
// JUCE's message manager for the whole run: plug-ins are created and driven on this thread,
// as a DAW's message thread would.
class HostEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new HostEnvironment());
    return RUN_ALL_TESTS();
}
