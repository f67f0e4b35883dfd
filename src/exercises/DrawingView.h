#pragma once

#include "exercises/Drawing.h"
#include "graphics/ViewState.h"

// A camera that shows the whole of the drawings on a picture of width x height: straight on for
// a flat drawing, from above and aside for one in space. Empty drawings get the usual view.
TTolmoViewState ViewShowingAll(const TDrawing& first, const TDrawing& second, int width, int height);
