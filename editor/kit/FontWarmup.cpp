/*
 * Runs on a low-priority thread: it first loads a short list of system frameworks once per
 * process, timing each and leaving a one-line report in the shared preloadResult under
 * preloadLock. Then it draws sample text at every panel height, in six regular, medium, bold and
 * mono variants, into a throwaway image so the glyph caches are filled before the panel paints. It
 * checks threadShouldExit between fonts. It finishes by moving the shared fontWarmState from
 * warming to warm.
 */
#include "editor/kit/FontWarmup.h"

#include "platform/DecimalText.h"
#include "platform/FrameworkPreload.h"

namespace qn48ui
{
namespace
{
// Tried in order; a path that fails to load is reported as "not found" and the loop goes on to the
// next.
constexpr const char* writingToolsFrameworks[] = {
    "/System/Library/PrivateFrameworks/WritingToolsUI.framework/WritingToolsUI",
    "/System/Library/PrivateFrameworks/WritingTools.framework/WritingTools",
    "/System/Library/Frameworks/WritingTools.framework/WritingTools",
};

// Only the drawing into this image matters; the image is local to run and dropped when it ends.
constexpr int warmImageWidth = 640;
constexpr int warmImageHeight = 48;
} // namespace

FontWarmup::FontWarmup (const Fonts& fontsToWarm)
    : juce::Thread ("KWEP font warm"), fonts (fontsToWarm)
{
}

FontWarmup::~FontWarmup()
{
    // A timeout of -1 waits for as long as it takes, so run has returned before the Fonts it
    // references can be released.
    stopThread (-1);
}

// Seventeen heights; the array size in this signature and in the header must change with the list.
const std::array<float, 17>& FontWarmup::panelHeights()
{
    static const std::array<float, 17> heights { 7.5f, 8.5f, 9.0f, 9.5f, 10.0f, 10.5f, 11.0f, 11.5f, 12.0f,
                                                 13.0f, 13.5f, 14.0f, 14.5f, 15.0f, 17.0f, 20.0f, 22.0f };
    return heights;
}

juce::String FontWarmup::sampleText()
{
    // Plain ASCII letters, digits and punctuation, followed by a few non-ASCII marks given as
    // UTF-8 bytes.
    return juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 +-.,:;%/()[]&'!?#=<>")
         + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 \xe2\x80\x93 \xe2\x80\x94 \xe2\x88\x92 \xe2\x80\xa6"));
}

void FontWarmup::preloadFrameworksOnce()
{
    // exchange returns the old flag, so only the first caller in the process does the loading; a
    // later caller returns at once, even while the first is still loading.
    if (preloadStarted.exchange (true))
        return;

    juce::StringArray entries;

    for (auto* path : writingToolsFrameworks)
    {
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        const auto loaded = kwepmac::loadSystemFramework (path);
        const auto ms = juce::Time::getMillisecondCounterHiRes() - t0;
        const auto name = juce::String (path).fromLastOccurrenceOf ("/", false, false);

        entries.add (loaded ? name + " loaded in " + kwep::fixedDecimal (ms, 1) + " ms"
                            : name + " not found");
    }

    // The report is joined before the lock is taken, so the spin lock is held only for the
    // assignment.
    const auto report = entries.joinIntoString (", ");
    const juce::SpinLock::ScopedLockType hold (preloadLock);
    preloadResult = report;
}

void FontWarmup::run()
{
    preloadFrameworksOnce();

    juce::Image image (juce::Image::ARGB, warmImageWidth, warmImageHeight, true);
    const juce::Rectangle<int> area (0, 0, warmImageWidth, warmImageHeight);
    const auto sample = sampleText();
    const auto upperSample = sample.toUpperCase();

    {
        // A separate short string of non-ASCII marks is drawn once at 11 px medium before the
        // per-height pass.
        juce::Graphics g (image);
        g.setFont (sansFrom (fonts, 11.0f, 1, 0.0f));
        g.setColour (juce::Colours::white);
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe \xc3\xa9 \xe2\x9c\x93")),
                    area, juce::Justification::centredLeft, false);
    }

    for (const auto h : panelHeights())
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);

        // Order matters below: index 3 is bold with 0.08 tracking, the only one drawn with
        // upper-case text.
        const juce::Font fontsAtHeight[] = {
            sansFrom (fonts, h, 0, 0.0f), sansFrom (fonts, h, 1, 0.0f), sansFrom (fonts, h, 2, 0.0f),
            sansFrom (fonts, h, 2, 0.08f), monoFrom (fonts, h, true), monoFrom (fonts, h, false),
        };

        for (size_t i = 0; i < std::size (fontsAtHeight); ++i)
        {
            // The fonts are going away: stop without announcing them warm.
            if (threadShouldExit())
                return;

            g.setFont (fontsAtHeight[i]);
            g.drawText (i == 3 ? upperSample : sample, area, juce::Justification::centredLeft, false);
        }
    }

    // compare_exchange moves only warming to warm; if the Fonts constructor has reset the state to
    // cold meanwhile, it is left alone.
    auto expected = static_cast<int> (fontsWarming);
    fontWarmState.compare_exchange_strong (expected, fontsWarm);
}
} // namespace qn48ui
