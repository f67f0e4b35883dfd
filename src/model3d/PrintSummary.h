#pragma once

#include <string>
#include <vector>

#include "model3d/PrintModel.h"

// Parts thinner than this may not come out of a usual printer (two nozzle widths).
inline constexpr double kThinWarningMm = 0.8;

// What a pupil is told about a model before it is written (code page 1250).
struct TPrintSummary
{
    // "Model ma 3 części, 1234 trójkątów, 100 × 60 × 12 mm." and the like.
    std::string Overview;
    // Things that may go wrong when printing; empty when none.
    std::vector<std::string> Warnings;
};

TPrintSummary SummarisePrintModel(const TPrintModel& model);

// Refusal for a drawing with no strokes and no fills (code page 1250).
std::string NothingToPrintMessage();
