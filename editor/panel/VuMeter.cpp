/*
 * Draws the panel's analogue meters and holds their shared geometry and scale maths. vuMeter and
 * liftMeter differ only in the Scale they pass to paintMeter: marks, label text, a value-to-angle
 * function and a red-zone flag. paintMeter draws back to front: bezel, face, scale, lamp, needle,
 * pivot housing, then glass shading. Angles are radians clockwise from straight up, and each scale
 * spans plus or minus scaleEnd.
 */
#include "editor/panel/VuMeter.h"

#include "editor/kit/Fonts.h"
#include "editor/panel/Lamp.h"
#include "editor/panel/Palette.h"

#include <cmath>
#include <functional>

namespace ck
{
namespace
{
constexpr float scaleEnd = 0.8f;          // rad either side of straight up
// This is sin (scaleEnd); meterGeometry divides by it to fit the arc's ends to the face width.
constexpr float sinScaleEnd = 0.717356086f;
constexpr float scaleInset = 24.0f;       // the scale's ends sit this far inside the face's sides
constexpr float vuSpan = 1.31253755f;     // 10^(3/20) - 0.1: -20 VU maps to 0, +3 VU to 1
// The VU needle's rest, 0.064 rad left of the scale's start; this matches the overshoot on the
// right, since 1.04 × 1.6 − 0.8 = 0.864.
constexpr float vuRest = -0.864f;
constexpr float needleOvershoot = 1.04f;
constexpr float liftFullScale = 20.0f;
constexpr float bezelCorner = 9.0f;
constexpr float faceCorner = 6.0f;
constexpr float faceInset = 6.0f;
const juce::Colour bezel { 0xff0e0f11 };
const juce::Colour redZone { 0xffc0392b };
const juce::Colour redMark { 0xffb03226 };
const juce::Colour needle { 0xff1c1a17 };
const juce::Colour pivotHousing { 0xff17181b };
constexpr LampSizes peakLamp { 14.0f, 10.0f, 6.0f, 1.8f };

// Describes one scale for paintMeter. marks is a reference and stays valid because vuMarks and
// liftMarks return static vectors.
struct Scale
{
    const std::vector<ScaleMark>& marks;
    std::function<juce::String (float)> text;
    std::function<float (float)> angle;
    bool redZone;
};

// Butt caps stop the arc exactly at its end angles, so the cream arc and the red band meet at
// vuZeroAngle.
void strokeArc (juce::Graphics& g, juce::Point<float> pivot, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void paintScale (juce::Graphics& g, const MeterGeometry& m, const Scale& scale)
{
    const auto fh = m.face.getHeight();

    g.setColour (col::creamInk);
    // With a red zone, the cream arc stops at 0 VU, and a red band 2 px further out and 5 px wide
    // covers the rest of the scale.
    strokeArc (g, m.pivot, m.radius, -scaleEnd, scale.redZone ? vuZeroAngle : scaleEnd, 1.2f);

    if (scale.redZone)
    {
        g.setColour (redZone);
        strokeArc (g, m.pivot, m.radius + 2.0f, vuZeroAngle, scaleEnd, 5.0f);
    }

    g.setFont (qn48ui::sans (0.11f * fh, 1, 0.0f));

    for (const auto& mark : scale.marks)
    {
        // Only values above zero turn red, so the 0 mark stays cream even though it sits at the
        // band's start.
        const auto colour = scale.redZone && mark.value > 0.0f ? redMark : col::creamInk;
        const auto a = scale.angle (mark.value);
        const auto length = mark.major ? 9.0f : 6.0f;

        // Ticks run outward from the arc, 9 px for major marks and 6 px for minor ones; numbers
        // are centred 17 px out in a 28 × 14 box.
        g.setColour (colour);
        g.drawLine ({ pointOnDial (m.pivot, a, m.radius), pointOnDial (m.pivot, a, m.radius + length) },
                    mark.major ? 1.4f : 1.0f);

        if (mark.numbered)
        {
            const auto centre = pointOnDial (m.pivot, a, m.radius + 17.0f);
            g.drawText (scale.text (mark.value), juce::Rectangle<float> (centre.x - 14.0f, centre.y - 7.0f, 28.0f, 14.0f),
                        juce::Justification::centred, false);
        }
    }
}

void paintMeter (juce::Graphics& g, juce::Rectangle<float> bounds, const Scale& scale, float value, bool peakLit,
                 float needleAlpha)
{
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x80), 10, { 0, 3 })
        .drawForRectangle (g, bounds.toNearestInt());

    g.setColour (bezel);
    g.fillRoundedRectangle (bounds, bezelCorner);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), bezelCorner, 1.0f);

    const auto m = meterGeometry (bounds);
    const auto face = m.face;
    const auto fx = face.getX(), fy = face.getY(), fw = face.getWidth(), fh = face.getHeight();
    const auto cx = face.getCentreX();

    g.setGradientFill (juce::ColourGradient (col::cream, cx, fy + 0.35f * fh, col::creamLo, fx, fy + fh, true));
    g.fillRoundedRectangle (face, faceCorner);

    // The clip lasts until the function returns, so everything drawn after it stays inside the
    // face; the housing, centred 1.06 face heights down, shows only its top.
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (face.toNearestInt());

    paintScale (g, m, scale);

    g.setColour (col::creamInk.withAlpha ((juce::uint8) 0xd9));
    g.setFont (qn48ui::sans (0.14f * fh, 2, 0.05f));
    g.drawText ("VU", juce::Rectangle<float> (cx - 30.0f, fy + 0.5f * fh, 60.0f, 20.0f), juce::Justification::centred, false);

    // The lamp's centre is 16 px in from the right edge; the PEAK box ends 22 px in, just left of
    // the 14 px halo.
    paintLamp (g, { fx + fw - 16.0f, fy + 14.0f }, peakLamp, peakLit, col::led);

    g.setColour (col::creamInk.withAlpha ((juce::uint8) 0x99));
    g.setFont (qn48ui::sans (8.625f, 0, 0.06f));
    g.drawText ("PEAK", juce::Rectangle<float> (fx + fw - 48.0f, fy + 8.0f, 26.0f, 12.0f),
                juce::Justification::centredRight, false);

    const auto line = needleLine (m, scale.angle (value));
    // The shadow is drawn first, offset 3 px, and fades with needleAlpha; jmin caps an alpha above
    // 1 at 255.
    g.setColour (juce::Colours::black.withAlpha (0.16f * needleAlpha));
    g.drawLine (line.getStartX() + 3.0f, line.getStartY() + 3.0f, line.getEndX() + 3.0f, line.getEndY() + 3.0f, 1.6f);
    g.setColour (needle.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (needleAlpha * 255.0f))));
    g.drawLine (line, 1.5f);

    const auto housing = juce::Rectangle<float> (0.5f * fw, 0.4f * fh).withCentre ({ cx, fy + 1.06f * fh });
    g.setColour (pivotHousing);
    g.fillEllipse (housing);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    g.drawEllipse (housing.reduced (0.5f), 1.0f);

    // A radial darkening runs from clear at the face centre to dark at the corner, then a white
    // sheen covers the top 0.45 of the face.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, cx, fy + fh / 2.0f,
                                             juce::Colours::black.withAlpha ((juce::uint8) 0x2e), fx, fy, true));
    g.fillRect (face);

    const auto sheenHeight = juce::jmax (0.45f * fh, 0.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha ((juce::uint8) 0x2e), fy,
                                                       juce::Colours::white.withAlpha ((juce::uint8) 0), fy + 0.45f * fh));
    g.fillRect (juce::Rectangle<float> (fx, fy, fw, sheenHeight));
}
} // namespace

// The face is the bounds less 6 px on each side. The radius is the smaller of the width fit and
// 1.1 face heights, and the pivot sits one radius below 0.3 face heights. For 200 × 120 bounds:
// face 188 × 108, radius 70 / 0.717 ≈ 97.6, pivot y ≈ 136, below the face's bottom at 114.
MeterGeometry meterGeometry (juce::Rectangle<float> bounds)
{
    const auto face = juce::Rectangle<float> (bounds.getX() + faceInset, bounds.getY() + faceInset,
                                              juce::jmax (bounds.getWidth() - 2.0f * faceInset, 0.0f),
                                              juce::jmax (bounds.getHeight() - 2.0f * faceInset, 0.0f));
    const auto radius = juce::jmin ((face.getWidth() / 2.0f - scaleInset) / sinScaleEnd, 1.1f * face.getHeight());

    return { face, radius, { face.getCentreX(), face.getY() + 0.3f * face.getHeight() + radius } };
}

juce::Point<float> pointOnDial (juce::Point<float> pivot, float angle, float distance)
{
    return pivot.getPointOnCircumference (distance, angle);
}

juce::Line<float> needleLine (const MeterGeometry& geometry, float angle)
{
    return { pointOnDial (geometry.pivot, angle, 0.45f * geometry.radius),
             pointOnDial (geometry.pivot, angle, geometry.radius + 12.0f) };
}

// Maps the amplitude from −20 VU (0.1) to +3 VU onto t in 0..1, then t onto −0.8..0.8. For 0 VU, t
// ≈ 0.686 and the angle ≈ 0.297, which is vuZeroAngle. At t = −0.04 both branches give −0.864, so
// the needle meets its rest without a jump.
float vuAngle (float valueDb)
{
    const auto t = (std::pow (10.0f, valueDb / 20.0f) - 0.1f) / vuSpan;

    if (t < -0.04f)
        return vuRest;

    return juce::jmin (t, needleOvershoot) * 2.0f * scaleEnd - scaleEnd;
}

// A square-root curve widens the low end: 5 dB gives sqrt (0.25) = 0.5, which points straight up.
float liftAngle (float liftDb)
{
    if (liftDb < 0.0f)
        return -scaleEnd;

    return std::sqrt (juce::jmin (liftDb, liftFullScale) / liftFullScale) * 2.0f * scaleEnd - scaleEnd;
}

const std::vector<ScaleMark>& vuMarks()
{
    static const std::vector<ScaleMark> marks {
        { -20.0f, true, true }, { -10.0f, true, true }, { -7.0f, true, true }, { -5.0f, true, true },
        { -3.0f, true, true },  { -2.0f, false, false }, { -1.0f, false, true }, { 0.0f, true, true },
        { 1.0f, false, true },  { 2.0f, false, true },   { 3.0f, true, true }
    };
    return marks;
}

const std::vector<ScaleMark>& liftMarks()
{
    static const std::vector<ScaleMark> marks {
        { 0.0f, true, true },  { 0.5f, false, false }, { 1.0f, true, true },   { 2.0f, false, true },
        { 3.0f, true, true },  { 4.0f, false, false }, { 5.0f, true, true },   { 7.0f, false, true },
        { 10.0f, true, true }, { 15.0f, false, true }, { 20.0f, true, true }
    };
    return marks;
}

juce::String vuMarkText (float value)
{
    const auto whole = juce::roundToInt (value);
    return whole > 0 ? "+" + juce::String (whole) : juce::String (std::abs (whole));
}

juce::String liftMarkText (float value)
{
    const auto whole = juce::roundToInt (value);
    return whole == 0 ? juce::String ("0") : "+" + juce::String (whole);
}

void vuMeter (juce::Graphics& g, juce::Rectangle<float> bounds, float valueDb, bool peakLit, float needleAlpha)
{
    paintMeter (g, bounds, { vuMarks(), vuMarkText, vuAngle, true }, valueDb, peakLit, needleAlpha);
}

void liftMeter (juce::Graphics& g, juce::Rectangle<float> bounds, float liftDb, bool peakLit, float needleAlpha)
{
    paintMeter (g, bounds, { liftMarks(), liftMarkText, liftAngle, false }, liftDb, peakLit, needleAlpha);
}
} // namespace ck
