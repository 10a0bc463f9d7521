/*
 * Builds the two shared typefaces from the embedded font bytes and picks, per platform at compile
 * time, which one text is drawn with.
 */
#include "ui/look/VXFonts.h"

#include "VX3Resources.h"

namespace vx
{
Fonts::Fonts()
    : light (juce::Typeface::createSystemTypefaceFor (VX3Resources::SansLight_otf, (size_t) VX3Resources::SansLight_otfSize)),
      medium (juce::Typeface::createSystemTypefaceFor (VX3Resources::SansMedium_otf, (size_t) VX3Resources::SansMedium_otfSize))
{
}

juce::Typeface::Ptr Fonts::forText() const
{
   #if JUCE_MAC
    return light;
   #else
    return medium;
   #endif
}
} // namespace vx
