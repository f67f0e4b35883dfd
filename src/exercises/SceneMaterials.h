#pragma once

#include "exercises/Drawing.h"

class TTextureList;

// The material names of a run's loaded textures, for DrawingFromScene. The list must outlive
// the function.
TMaterialNameOf MaterialNamesOf(const TTextureList& textures);
