/*
 * Sets up panel tests: a scope that applies a palette theme and puts back the dark one, mouse
 * events built for a component, images painted or snapshotted, and pixel searches over them.
 * anyPixelNear and boundsOfPixelsNear share one scan, findPixelsNear, which stops early only when
 * its callback returns true.
 */
#include "tests/support/PanelTestKit.h"

#include "editor/panel/Palette.h"
#include "tests/support/MessagePump.h"

namespace kweptest
{
PanelScope::PanelScope (bool light)
{
    ck::col::applyTheme (light);
}

PanelScope::~PanelScope()
{
    ck::col::applyTheme (false);
}

void PanelScope::setLight (bool light)
{
    ck::col::applyTheme (light);
}

bool waitForWarmFonts (int timeoutMs)
{
    return sleepUntil ([] { return qn48ui::fontWarmState.load() == qn48ui::fontsWarm; }, timeoutMs);
}

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                          bool wasDragged, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    // One position and one time serve both the event and its mouse-down, and the component is both
    // event and originating component.
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, clicks, wasDragged };
}

juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    painter (g);
    return image;
}

juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

juce::Colour opaquePixel (const juce::Image& image, int x, int y)
{
    // Alpha becomes 255, so pixels of equal red, green and blue compare equal whatever their
    // coverage.
    return image.getPixelAt (x, y).withAlpha ((juce::uint8) 255);
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    // The largest channel gap: (10,20,30) against (13,18,30) gives max(3,2,0) = 3; alpha plays no
    // part.
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

namespace
{
// Calls found (x, y) for every pixel inside the area within the tolerance of the colour, until it returns true.
template <typename Found>
void findPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance, int minAlpha,
                     Found&& found)
{
    // Clipping keeps getPixelAt inside the image for an area that reaches past its edges; an area
    // wholly outside yields no pixels.
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (pixel.getAlpha() >= minAlpha && colourDistance (pixel, colour) <= tolerance && found (x, y))
                return;
        }
}
} // namespace

bool anyPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance, int minAlpha)
{
    auto any = false;
    // Returning true stops the scan at the first match.
    findPixelsNear (image, area, colour, tolerance, minAlpha, [&any] (int, int) { return any = true; });
    return any;
}

juce::Rectangle<int> boundsOfPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                                         int tolerance, int minAlpha)
{
    juce::Rectangle<int> bounds;

    findPixelsNear (image, area, colour, tolerance, minAlpha, [&bounds] (int x, int y)
    {
        const juce::Rectangle<int> pixel (x, y, 1, 1);
        bounds = bounds.isEmpty() ? pixel : bounds.getUnion (pixel);
        // Returning false keeps the scan going over the whole clipped area, so every match widens
        // the bounds.
        return false;
    });

    return bounds;
}
} // namespace kweptest
