// The analogue meters: needle angles, dial geometry, scale numbers; brackets.
#include "editor/panel/Bracket.h"
#include "editor/panel/Palette.h"
#include "editor/panel/VuMeter.h"
#include "tests/support/PanelTestKit.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

namespace
{
// Input in dB and the expected needle angle in radians.
struct AngleCase
{
    float value;
    float angle;
};

// Printed through decimal so each case gets a readable label.
std::ostream& operator<< (std::ostream& os, const AngleCase& c) { return os << "value " << kweptest::decimal (c.value); }

class VuAngleTest : public ::testing::TestWithParam<AngleCase>
{
};

TEST_P (VuAngleTest, MapsVuToTheDial)
{
    EXPECT_NEAR (ck::vuAngle (GetParam().value), GetParam().angle, 1.0e-5f);
}

// -20 to +3 spans -0.8 to +0.8; below -20 the needle rests at -0.864 and above +3 it pins at
// 0.864, both past the scale ends.
INSTANTIATE_TEST_SUITE_P (Values, VuAngleTest,
                          ::testing::Values (AngleCase { 0.0f, ck::vuZeroAngle },   // start of the red zone
                                             AngleCase { 3.0f, 0.8f },
                                             AngleCase { -20.0f, -0.8f },
                                             AngleCase { -30.0f, -0.864f },       // rests below the scale
                                             AngleCase { -200.0f, -0.864f },
                                             AngleCase { 10.0f, 0.864f }));       // pinned beyond it

class LiftAngleTest : public ::testing::TestWithParam<AngleCase>
{
};

TEST_P (LiftAngleTest, MapsLiftToTheDial)
{
    EXPECT_NEAR (ck::liftAngle (GetParam().value), GetParam().angle, 1.0e-6f);
}

// Lift maps 0, 5 and 20 to -0.8, 0 and 0.8; unlike the VU it has no rest or pin beyond the scale,
// so inputs outside clamp to the scale ends.
INSTANTIATE_TEST_SUITE_P (Values, LiftAngleTest,
                          ::testing::Values (AngleCase { 0.0f, -0.8f },
                                             AngleCase { 5.0f, 0.0f },
                                             AngleCase { 20.0f, 0.8f },
                                             AngleCase { 30.0f, 0.8f },
                                             AngleCase { -0.001f, -0.8f },
                                             AngleCase { -12.0f, -0.8f }));

TEST (MeterGeometry, PanelSizedMeterIsLimitedByItsWidth)
{
    // The face is the area inset by 6 on every side: 300 × 188 gives 288 × 176 at (66, 32).
    const auto m = ck::meterGeometry ({ 60.0f, 26.0f, 300.0f, 188.0f });

    EXPECT_EQ (m.face, juce::Rectangle<float> (66.0f, 32.0f, 288.0f, 176.0f));
    // The scale ends at ±0.8 sit 24 inside the sides, so radius × sin 0.8 = 144 − 24 = 120, radius
    // ≈ 167.28.
    EXPECT_NEAR (m.radius, 167.28f, 0.01f);
    EXPECT_FLOAT_EQ (m.pivot.x, 210.0f);
    EXPECT_NEAR (m.pivot.y - m.face.getY(), 220.08f, 0.01f);

    // The scale's ends sit 24 inside the face's sides.
    EXPECT_NEAR (ck::pointOnDial (m.pivot, -0.8f, m.radius).x, m.face.getX() + 24.0f, 0.01f);
    EXPECT_NEAR (ck::pointOnDial (m.pivot, 0.8f, m.radius).x, m.face.getRight() - 24.0f, 0.01f);
}

TEST (MeterGeometry, ShallowMeterIsLimitedByItsHeight)
{
    // The face is 48 high; 1.1 × 48 = 52.8 is smaller than the 167.28 the width allows, so height
    // sets the radius.
    const auto m = ck::meterGeometry ({ 0.0f, 0.0f, 300.0f, 60.0f });
    EXPECT_FLOAT_EQ (m.radius, 1.1f * 48.0f);
}

TEST (MeterScale, NumbersAreMagnitudesBelowZeroAndSignedAbove)
{
    juce::StringArray vu, lift;

    // Only numbered marks are turned into text.
    for (const auto& mark : ck::vuMarks())
        if (mark.numbered)
            vu.add (ck::vuMarkText (mark.value));

    for (const auto& mark : ck::liftMarks())
        if (mark.numbered)
            lift.add (ck::liftMarkText (mark.value));

    // VU numbers below zero carry no minus sign; both scales mark values above zero with a plus.
    EXPECT_EQ (vu.joinIntoString (" "), "20 10 7 5 3 1 0 +1 +2 +3");
    EXPECT_EQ (lift.joinIntoString (" "), "0 +1 +2 +3 +5 +7 +10 +15 +20");
}

// Paints either meter into a 300 × 188 image at the origin; peak asks for the lamp to be lit.
juce::Image meterImage (bool lift, float value, bool peak)
{
    return kweptest::paintImage (300, 188, [&] (juce::Graphics& g)
    {
        if (lift)
            ck::liftMeter (g, { 0.0f, 0.0f, 300.0f, 188.0f }, value, peak, 1.0f);
        else
            ck::vuMeter (g, { 0.0f, 0.0f, 300.0f, 188.0f }, value, peak, 1.0f);
    });
}

// Darkest pixel within a small square: the needle is the only dark ink there.
int darkestNear (const juce::Image& image, juce::Point<float> p)
{
    // Starts at white, so a square with no ink reads 255.
    int darkest = 255;

    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto c = image.getPixelAt (juce::roundToInt (p.x) + dx, juce::roundToInt (p.y) + dy);
            // A pixel's brightness is taken as its largest channel, so coloured ink counts as
            // light and only dark ink scores low.
            darkest = juce::jmin (darkest, (int) juce::jmax (c.getRed(), c.getGreen(), c.getBlue()));
        }

    return darkest;
}

TEST (MeterDrawing, NeedleRestsLeftOfTheScaleWithoutSignal)
{
    kweptest::PanelScope scope;
    const auto m = ck::meterGeometry ({ 0.0f, 0.0f, 300.0f, 188.0f });
    const auto image = meterImage (false, -60.0f, false);

    // 20 inside the dial radius, on the needle rather than the scale marks; -60 dB is below the
    // scale, so the needle sits at the rest angle -0.864.
    const auto onRestingNeedle = ck::pointOnDial (m.pivot, -0.864f, m.radius - 20.0f);
    const auto whereZeroWouldBe = ck::pointOnDial (m.pivot, ck::vuZeroAngle, m.radius - 20.0f);

    EXPECT_LT (darkestNear (image, onRestingNeedle), 110);
    EXPECT_GT (darkestNear (image, whereZeroWouldBe), 150);
}

TEST (MeterDrawing, PeakLampLightsOnlyWhenAsked)
{
    kweptest::PanelScope scope;
    // At the origin the face starts at (6, 6) and is 288 wide; the lamp is sampled 16 in from its
    // right edge and 14 below its top.
    const auto lampX = 6 + 288 - 16;
    const auto lampY = 6 + 14;

    EXPECT_LE (kweptest::colourDistance (kweptest::opaquePixel (meterImage (true, 3.0f, true), lampX, lampY), ck::col::led), 40);
    EXPECT_LE (kweptest::colourDistance (kweptest::opaquePixel (meterImage (true, 3.0f, false), lampX, lampY), ck::col::ledOff), 30);
}

TEST (Bracket, EmptyCaptionStillBreaksTheRule)
{
    kweptest::PanelScope scope;
    // Even an empty caption keeps a gap 16 wide.
    EXPECT_FLOAT_EQ (ck::bracketGap (""), 16.0f);

    const auto image = kweptest::paintImage (100, 20, [] (juce::Graphics& g) { ck::bracket (g, { 0.0f, 0.0f, 100.0f, 9.0f }, ""); });

    // The rule runs at y 5 (covering pixel row 4 and 5 half each) and breaks 8 either side of the middle.
    EXPECT_GT (image.getPixelAt (20, 4).getAlpha(), 0);
    // x 50 is the middle of the 100-wide bracket, inside the gap from 42 to 58.
    EXPECT_EQ (image.getPixelAt (50, 4).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (80, 4).getAlpha(), 0);
}
} // namespace
