// What LV2 hosts read from the built bundle's Turtle: the class they file the plug-in under, and
// the labels of its choices and switches, which a host offers as menus and sends back as the
// plain value of the step.
#include "tests/host/Lv2DirectHost.h"
#include "tests/host/PluginLoader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <set>

namespace kwephost
{
namespace
{
const char* const choiceAndSwitchIds[] = { "ratio", "compress", "colour", "gainMode", "bypass", "mode" };

class Lv2BundleTurtle : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (Format format)
    {
        juce::String error;
        auto plugin = loadPlugin (format, 48000.0, 256, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }

    Lv2Bundle bundle;
};

TEST_F (Lv2BundleTurtle, FilesThePluginAsACompressor)
{
    ASSERT_NE (bundle.plugin(), nullptr);

    // lilv finds plug-ins by lv2:Plugin in the manifest; the class stands beside it in both files.
    for (const auto* file : { "manifest.ttl", "dsp.ttl" })
    {
        SCOPED_TRACE (file);
        EXPECT_TRUE (bundle.fileSaysPluginIs (file, LV2_CORE__Plugin));
        EXPECT_TRUE (bundle.fileSaysPluginIs (file, LV2_CORE__CompressorPlugin));
    }

    // A host that files plug-ins by class resolves it against the LV2 core classes, as JUCE's does.
    auto plugin = load (Format::lv2);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getPluginDescription().category, "Compressor Plugin");
}

// No address is set for the maintainer, and an empty IRI in its place would resolve to the
// file itself, which hosts then show as the author's e-mail address.
TEST_F (Lv2BundleTurtle, NamesNoEmptyIri)
{
    ASSERT_NE (bundle.plugin(), nullptr);

    for (const auto& file : juce::File (KWEP_LV2_BUNDLE).findChildFiles (juce::File::findFiles, false, "*.ttl"))
        EXPECT_EQ (bundle.fileNamesItself (file.getFileName().toRawUTF8()), std::optional<bool> (false))
            << file.getFileName();

    LilvNode* email = lilv_plugin_get_author_email (bundle.plugin());
    EXPECT_EQ (email, nullptr) << lilv_node_as_string (email);
    lilv_node_free (email);
}

TEST_F (Lv2BundleTurtle, LabelsEachStepAtThePlainValueThatMeansIt)
{
    ASSERT_NE (bundle.plugin(), nullptr);

    // The plug-in's own text for a value comes through its VST3: the LV2 has none but the bundle's.
    auto own = load (Format::vst3);
    ASSERT_NE (own, nullptr);

    std::set<std::string> labelled;

    for (const auto& parameter : bundle.parameters())
    {
        if (parameter.scalePoints.empty())
            continue;

        SCOPED_TRACE (parameter.id);
        labelled.insert (parameter.id);
        auto* ownParameter = findParameter (*own, Format::vst3, parameter.id);
        ASSERT_NE (ownParameter, nullptr);
        EXPECT_EQ (static_cast<int> (parameter.scalePoints.size()), ownParameter->getNumSteps());

        for (const auto& point : parameter.scalePoints)
        {
            SCOPED_TRACE (point.label);
            EXPECT_GE (point.value, parameter.minimum);
            EXPECT_LE (point.value, parameter.maximum);

            // Choices and switches have linear ranges: a plain value's place in the range is the
            // normalised value the plug-in reads from it.
            const auto normalised = (point.value - parameter.minimum) / (parameter.maximum - parameter.minimum);
            EXPECT_EQ (ownParameter->getText (normalised, 1024).toStdString(), point.label);
        }
    }

    EXPECT_EQ (labelled, std::set<std::string> (std::begin (choiceAndSwitchIds), std::end (choiceAndSwitchIds)));
}
} // namespace
} // namespace kwephost
