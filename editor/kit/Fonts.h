#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>

namespace qn48ui
{
// The state of the font warm-up, process-wide.
enum FontWarmState : int
{
    fontsCold = 0,
    fontsWarming = 1,
    fontsWarm = 2
};

extern std::atomic<int> fontWarmState;
extern std::atomic<bool> preloadStarted;
extern juce::SpinLock preloadLock;
extern juce::String preloadResult;

class FontWarmup;

// The two embedded panel typefaces, shared by every processor and editor of the process
// through juce::SharedResourcePointer<Fonts>. The warm-up thread belongs to the fonts: the
// last release of the fonts stops and joins it, so no warm-up code outlives the plug-in.
struct Fonts
{
    Fonts();
    ~Fonts();

    juce::Typeface::Ptr sansRegular;
    juce::Typeface::Ptr sansMedium;
    juce::Typeface::Ptr sansBold;
    juce::Typeface::Ptr monoRegular;
    juce::Typeface::Ptr monoBold;

    std::unique_ptr<FontWarmup> warmup;

    JUCE_DECLARE_NON_COPYABLE (Fonts)
};

// The process-wide fonts, created when none exist. It does not hold them: callers run while
// a processor, an editor or the warm-up keeps them alive.
Fonts& fontSet();

// Font builders for all painting code: weight 0 or less regular, 1 medium, 2 or more bold.
juce::Font sans (float height, int weight, float tracking);
juce::Font mono (float height, bool bold);

// The same, from a given font set (the warm-up draws with the set that owns it).
juce::Font sansFrom (const Fonts& fonts, float height, int weight, float tracking);
juce::Font monoFrom (const Fonts& fonts, float height, bool bold);

// Starts the one-off warm-up of the current fonts when they are cold.
void warmFontsAsync();

// Every character the panel draws, and all a knob's text box accepts.
juce::String panelCharacters();

// What is loaded into both typefaces when they are created: the panel's characters and the
// white space that text layout measures. No text of the window asks for any other, so no
// glyph is loaded while the warm-up draws.
juce::String preloadedCharacters();
} // namespace qn48ui
