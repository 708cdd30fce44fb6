#include "editor/kit/Fonts.h"

#include "editor/kit/EmbeddedFonts.h"
#include "editor/kit/FontWarmup.h"

namespace qn48ui
{
std::atomic<int> fontWarmState { fontsCold };
std::atomic<bool> preloadStarted { false };
juce::SpinLock preloadLock;
juce::String preloadResult;

namespace
{
// JUCE 7 loads a memory typeface's glyphs on first use, without a lock, while the warm-up may
// be drawing with the same typeface on its own thread. Loading every glyph any text of the
// window can ask for up front leaves both threads only reading.
void loadPanelGlyphs (juce::Typeface& typeface)
{
    typeface.getStringWidth (preloadedCharacters());
}
} // namespace

juce::String panelCharacters()
{
    juce::String text;

    for (juce::juce_wchar c = 0x20; c <= 0x7e; ++c)
        text += juce::String::charToString (c);

    for (juce::juce_wchar c = 0xa0; c <= 0xff; ++c)
        text += juce::String::charToString (c);

    // Punctuation, the arrow, and the two marks the face lacks (they draw as its empty box).
    for (juce::juce_wchar c : { 0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2026,
                                0x2192, 0x2212, 0x25be, 0x2713 })
        text += juce::String::charToString (c);

    return text;
}

juce::String preloadedCharacters()
{
    // Text layout measures the line breaks of tooltips and the white space of typed text as
    // characters of their own; the face has no glyph for them, so each would get its empty box.
    return panelCharacters() + "\t\n\r";
}

Fonts::Fonts()
{
    fontWarmState.exchange (fontsCold);

    sansRegular = juce::Typeface::createSystemTypefaceFor (kwepfont::panelRegular,
                                                           static_cast<size_t> (kwepfont::panelRegularSize));
    sansMedium = sansRegular;
    sansBold = juce::Typeface::createSystemTypefaceFor (kwepfont::panelBold,
                                                        static_cast<size_t> (kwepfont::panelBoldSize));
    monoRegular = sansRegular;
    monoBold = sansBold;

    for (auto* face : { sansRegular.get(), sansBold.get() })
        if (face != nullptr)
            loadPanelGlyphs (*face);
}

Fonts::~Fonts()
{
    // Stop and join the warm-up before the typefaces it draws with are released.
    warmup.reset();
}

Fonts& fontSet()
{
    juce::SharedResourcePointer<Fonts> holder;
    jassert (holder.getReferenceCount() > 1);
    return *holder;
}

juce::Font sansFrom (const Fonts& fonts, float height, int weight, float tracking)
{
    const auto& face = weight == 1 ? fonts.sansMedium
                                   : (weight >= 2 ? fonts.sansBold : fonts.sansRegular);

    return juce::Font (face).withHeight (height).withExtraKerningFactor (tracking);
}

juce::Font monoFrom (const Fonts& fonts, float height, bool bold)
{
    return juce::Font (bold ? fonts.monoBold : fonts.monoRegular).withHeight (height);
}

juce::Font sans (float height, int weight, float tracking)
{
    return sansFrom (fontSet(), height, weight, tracking);
}

juce::Font mono (float height, bool bold)
{
    return monoFrom (fontSet(), height, bold);
}

void warmFontsAsync()
{
    auto expected = static_cast<int> (fontsCold);

    if (! fontWarmState.compare_exchange_strong (expected, fontsWarming))
        return;

    auto& fonts = fontSet();
    fonts.warmup = std::make_unique<FontWarmup> (fonts);

    if (! fonts.warmup->startThread (juce::Thread::Priority::low))
    {
        fonts.warmup.reset();
        fontWarmState.store (fontsWarm);
    }
}
} // namespace qn48ui
