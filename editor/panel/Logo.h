#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ck
{
// The brand mark, shared by every editor of the process through
// juce::SharedResourcePointer<Logo>: the drawing parsed from the compiled-in SVG, and a copy
// whose cream is turned into the light theme's ink. Both are null when the document does not
// parse; the panel then shows no logo.
class Logo
{
public:
    Logo();

    // The mark's cream, and what the light theme draws in its place.
    static constexpr juce::uint32 cream = 0xffebe7db;
    static constexpr juce::uint32 lightInk = 0xff23201c;

    // The drawing and its light-theme copy made from an SVG document.
    static std::unique_ptr<juce::Drawable> parse (const void* data, size_t size);
    static std::unique_ptr<juce::Drawable> recoloured (const juce::Drawable& drawing);

    std::unique_ptr<juce::Drawable> drawable;
    std::unique_ptr<juce::Drawable> dark;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Logo)
};
} // namespace ck
