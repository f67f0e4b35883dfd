#pragma once

#include "model3d/PrintModel.h"
#include "model3d/PrintOptions.h"
#include "model3d/PrintScene.h"

// Turns a drawing into closed pieces for a printer: strokes that continue one another become one
// tube with mitred joints (end caps where it stops), filled polygons that close a volume become
// one solid, any other filled polygon a plate. The drawing is scaled so that its longest side
// has the chosen size; a drawing in one plane is laid flat, any other keeps the scene's up as
// the printer's up; the lowest point rests on the bed. Empty when nothing can be printed.
TPrintModel BuildPrintModel(const TPrintScene& scene, const TPrintOptions& options);
