#pragma once

#include "KwepResources.h"

// The two compiled-in TrueType files of the "KWEP Panel Cn" family.
namespace kwepfont
{
inline const char* const panelRegular = kwepres::KWEPPanelCnRegular_ttf;
inline constexpr int panelRegularSize = kwepres::KWEPPanelCnRegular_ttfSize;
inline const char* const panelBold = kwepres::KWEPPanelCnBold_ttf;
inline constexpr int panelBoldSize = kwepres::KWEPPanelCnBold_ttfSize;
} // namespace kwepfont
