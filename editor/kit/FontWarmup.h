#pragma once

#include "editor/kit/Fonts.h"

#include <juce_core/juce_core.h>

namespace qn48ui
{
// Draws every size and weight the panel uses once, off the message thread, so that the
// panel's first paint finds the glyph caches filled; and loads the system frameworks that
// text fields pull in, once per process. Owned by the fonts it warms.
class FontWarmup : public juce::Thread
{
public:
    explicit FontWarmup (const Fonts& fontsToWarm);
    ~FontWarmup() override;

    void run() override;

    // The framework preload, once per process; its report goes to preloadResult.
    static void preloadFrameworksOnce();

    // The text drawn at every size.
    static juce::String sampleText();

    // The heights the panel uses, in the order they are drawn.
    static const std::array<float, 17>& panelHeights();

private:
    const Fonts& fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FontWarmup)
};
} // namespace qn48ui
