/*
 * Builds the shared brand mark: the constructor parses the compiled-in SVG and, only when that
 * succeeds, derives the recoloured copy, so a failed parse leaves both members null.
 */
#include "editor/panel/Logo.h"

#include "KwepResources.h"

namespace ck
{
std::unique_ptr<juce::Drawable> Logo::parse (const void* data, size_t size)
{
    return juce::Drawable::createFromImageData (data, size);
}

std::unique_ptr<juce::Drawable> Logo::recoloured (const juce::Drawable& drawing)
{
    auto copy = drawing.createCopy();
    copy->replaceColour (juce::Colour (cream), juce::Colour (lightInk));
    return copy;
}

Logo::Logo()
    : drawable (parse (kwepres::brandmark_svg, static_cast<size_t> (kwepres::brandmark_svgSize)))
{
    if (drawable != nullptr)
        dark = recoloured (*drawable);
}
} // namespace ck
