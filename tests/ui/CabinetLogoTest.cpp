// The cabinet's grain texture and face, and the brand mark with its light-theme copy.
#include "editor/panel/Cabinet.h"
#include "editor/panel/Logo.h"
#include "editor/panel/Palette.h"
#include "tests/support/PanelTestKit.h"

#include <gtest/gtest.h>

namespace
{
// True only when both images have the same bounds and every pixel is exactly equal; it stops at
// the first difference.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    // Checked before the loop, which walks a's size and so would read outside a smaller b.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

TEST (Grain, IsTheSameTextureEveryTime)
{
    EXPECT_EQ (ck::grainImage().getBounds(), juce::Rectangle<int> (0, 0, 128, 128));
    // The cached 128×128 texture must match a fresh build, and two fresh builds must match each
    // other, so the generator starts from the same state on every call.
    EXPECT_TRUE (sameImages (ck::makeGrainImage(), ck::grainImage()));
    EXPECT_TRUE (sameImages (ck::makeGrainImage(), ck::makeGrainImage()));
}

// Values of the first generator steps, worked out independently of the code: a wrong
// multiplier, seed, shift or word size changes them.
struct GrainPixel
{
    int x, y;
    bool white;
    int alpha;
};

TEST (Grain, FirstPixelsComeFromTheFirstGeneratorSteps)
{
    const GrainPixel expected[] {
        { 0, 0, true, 3 }, { 1, 0, true, 3 }, { 2, 0, false, 1 }, { 3, 0, false, 2 },
        { 127, 0, false, 9 }, { 0, 1, true, 1 }, { 1, 1, true, 0 },
    };

    for (const auto& p : expected)
    {
        const auto pixel = ck::grainImage().getPixelAt (p.x, p.y);
        EXPECT_EQ (pixel.getAlpha(), p.alpha) << p.x << "," << p.y;

        // Colour is only checked where alpha is non-zero: pixel (1,1) expects alpha 0, so only its
        // alpha is compared.
        if (p.alpha > 0)
        {
            // Red above 128 tells white grain from dark grain.
            EXPECT_EQ (pixel.getRed() > 128, p.white) << p.x << "," << p.y;
        }
    }
}

TEST (Grain, DarkGrainIsAtMostSixPercentAndLightGrainAtMostTwoAndAHalf)
{
    // Below 0.5 the grain is black, up to alpha 15 (15/255, about 5.9%); above 0.5 it is white, up
    // to alpha 6 (about 2.4%) at the largest float below 1; 0.5 and 0 give no grain.
    EXPECT_EQ (ck::grainColour (0.4999f).getAlpha(), 15);
    EXPECT_EQ (ck::grainColour (0.4999f).getRed(), 0);
    EXPECT_EQ (ck::grainColour (0.999999881f).getAlpha(), 6);
    EXPECT_EQ (ck::grainColour (0.999999881f).getRed(), 255);
    EXPECT_EQ (ck::grainColour (0.5f).getAlpha(), 0);
    EXPECT_EQ (ck::grainColour (0.0f).getAlpha(), 0);
}

juce::Colour faceColour (bool light)
{
    // The scope is held while painting, so the cabinet draws with the theme chosen by light.
    kweptest::PanelScope scope (light);
    const auto image = kweptest::paintImage (200, 100, [] (juce::Graphics& g) { ck::cabinet (g, { 4.0f, 4.0f, 192.0f, 92.0f }, 8.0f); });
    // The centre of the 200×100 image lies well inside the cabinet drawn from 4,4.
    return kweptest::opaquePixel (image, 100, 50);
}

TEST (Cabinet, FaceTakesTheThemeColours)
{
    // The face is expected near the halfway blend of its top and bottom colours; the light theme
    // is allowed a distance of 16 rather than 4.
    const auto mid = [] (juce::uint32 top, juce::uint32 bottom) { return juce::Colour (top).interpolatedWith (juce::Colour (bottom), 0.5f); };

    EXPECT_LE (kweptest::colourDistance (faceColour (false), mid (0xff1c1c1d, 0xff19191a)), 4);
    EXPECT_LE (kweptest::colourDistance (faceColour (true), mid (0xffcfcdc7, 0xffe6dcc4)), 16);
}

juce::Image logoImage (const juce::Drawable& drawing)
{
    return kweptest::paintImage (200, 200, [&] (juce::Graphics& g)
    {
        drawing.drawWithin (g, { 0.0f, 0.0f, 200.0f, 200.0f }, juce::RectanglePlacement::centred, 1.0f);
    });
}

const juce::Colour cream { ck::Logo::cream };
const juce::Colour lightInk { ck::Logo::lightInk };
const juce::Colour accent { 0xffff3b2f };

TEST (Logo, ParsesTheCompiledInMarkAndMakesACopyForTheLightTheme)
{
    // SharedResourcePointer gives every holder the same Logo instance.
    juce::SharedResourcePointer<ck::Logo> logo;
    ASSERT_NE (logo->drawable, nullptr);
    ASSERT_NE (logo->dark, nullptr);

    const auto original = logoImage (*logo->drawable);
    // The mark must hold cream and the accent but no light ink; the copy must swap cream for light
    // ink and keep the accent.
    EXPECT_TRUE (kweptest::anyPixelNear (original, original.getBounds(), cream, 0, 255));
    EXPECT_FALSE (kweptest::anyPixelNear (original, original.getBounds(), lightInk, 2, 255));
    EXPECT_TRUE (kweptest::anyPixelNear (original, original.getBounds(), accent, 0, 255));

    const auto recoloured = logoImage (*logo->dark);
    EXPECT_FALSE (kweptest::anyPixelNear (recoloured, recoloured.getBounds(), cream, 2, 1));
    EXPECT_TRUE (kweptest::anyPixelNear (recoloured, recoloured.getBounds(), lightInk, 0, 255));
    EXPECT_TRUE (kweptest::anyPixelNear (recoloured, recoloured.getBounds(), accent, 0, 255));
}

TEST (Logo, ADocumentThatDoesNotParseGivesNoDrawing)
{
    const char notSvg[] = "no drawing here";
    // sizeof counts the trailing null character, so parse is handed the whole array.
    EXPECT_EQ (ck::Logo::parse (notSvg, sizeof (notSvg)), nullptr);
}
} // namespace
