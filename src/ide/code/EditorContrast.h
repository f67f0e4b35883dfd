#pragma once

#include "colours/ContrastScheme.h"

class TTolmoCodeEditor;

// Gives the editor the colours of a high-contrast scheme: paper, program colouring, line numbers,
// selection, caret and the line marks. The normal scheme leaves the editor as it is.
void ApplyContrastLook(TTolmoCodeEditor& editor, TContrastScheme scheme);
