#pragma once

#include <juce_graphics/juce_graphics.h>

// The interface kit's palette: the look-and-feel's scheme, text boxes, tooltips, the corner
// resizer and the small widgets. Fixed dark colours; they do not follow the panel theme.
namespace qn48ui::colours
{
inline const juce::Colour bg        { 0xff222428 };
inline const juce::Colour panel     { 0xff1d1f23 };
inline const juce::Colour well      { 0xff0b0d0e };
inline const juce::Colour cell      { 0xff3c4048 };
inline const juce::Colour cellHover { 0xff454a53 };
inline const juce::Colour line      { 0xff545a63 };
inline const juce::Colour text      { 0xffe6e9ee };
inline const juce::Colour dim       { 0xffb4bac2 };
inline const juce::Colour mute      { 0xff8b919a };
inline const juce::Colour orange    { 0xfff3e3c3 };
inline const juce::Colour ember     { 0xff34373d };
} // namespace qn48ui::colours

// The hardware panel's palette. The constants never change; the twelve theme colours hold
// the dark set (Top Down) or the light set (Bottom Up), whichever the last panel paint chose.
// Drawing code reads them when it draws and keeps no copies, so a theme switch shows at the
// next repaint everywhere, pop-up menus and tooltips included.
namespace ck::col
{
inline const juce::Colour room    { 0xff0f0f10 };
inline const juce::Colour glass   { 0xff050607 };
inline const juce::Colour glass2  { 0xff0b0d0e };
inline const juce::Colour vfd     { 0xff8dbf94 };
inline const juce::Colour hot     { 0xffff5a4d };
inline const juce::Colour led     { 0xffff3b2f };
inline const juce::Colour ledOff  { 0xff3a2a28 };
inline const juce::Colour cream   { 0xfff1e4c6 };
inline const juce::Colour creamLo { 0xffe2d1ab };
inline const juce::Colour creamInk{ 0xff3a332a };
inline const juce::Colour warm    { 0xfff3e3c3 };
inline const juce::Colour selBot  { 0xff141c17 };

// Theme colours: message thread only, written by applyTheme alone.
extern juce::Colour faceTop;
extern juce::Colour faceBot;
extern juce::Colour edge;
extern juce::Colour ink;
extern juce::Colour label;
extern juce::Colour legend;
extern juce::Colour rule;
extern juce::Colour divider;
extern juce::Colour keyTop;
extern juce::Colour keyBot;
extern juce::Colour lip;
extern juce::Colour keyEdge;

// True while the light (Bottom Up) set is in force.
extern bool light;

// The theme switch of a panel paint: when the flag differs from bottomUp, sets it and
// assigns all twelve theme colours from the matching set; otherwise changes nothing.
void applyTheme (bool bottomUp);
} // namespace ck::col
