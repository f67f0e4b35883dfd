#pragma once

#include "colours/ContrastScheme.h"

class QColor;

// The contrast scheme the desktop's palette asks for (high contrast light, dark or none).
TContrastScheme DesktopContrastScheme();

// A 0xRRGGBB colour as Qt paints it, and back.
QColor ToQColor(uint32_t rgb);
uint32_t ToRgb(const QColor& colour);
