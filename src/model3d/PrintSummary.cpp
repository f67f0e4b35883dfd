/*
 * Builds the Polish text a pupil sees about a model: an overview and a list of warnings. The
 * warnings cover pieces that do not touch one another and the thinnest piece. Every message is
 * built in UTF-8 and converted to code page 1250 only once it is whole.
 */
#include "model3d/PrintSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/Encoding.h"

namespace {

// Millimetres the Polish way: a decimal comma, at most two decimals, no trailing zeros.
std::string Millimetres(double value)
{
    char text[32];
    // The value is rounded to two decimals, and trailing zeros and a bare point are then cut. For
    // example, 12.5 gives "12.50", then "12.5", then "12,5"; 100 gives "100.00", then "100", and
    // the point is dropped. "%.2f" always writes a point, so the cutting stops there.
    std::snprintf(text, sizeof text, "%.2f", std::round(value * 100.0) / 100.0);
    std::string s = text;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// "część", "części": the genitive plural serves from two on.
std::string Parts(size_t n)
{
    // Every count but one takes "części", zero included.
    return std::to_string(n) + (n == 1 ? " część" : " części");
}

} // namespace

TPrintSummary SummarisePrintModel(const TPrintModel& model)
{
    TPrintSummary summary;
    // An empty model gets an empty overview and no warnings.
    if (model.Empty())
        return summary;
    summary.Overview = Utf8ToCp1250("Model ma " + Parts(model.Pieces.size()) + " i " + std::to_string(model.TriangleCount())
                                    + " trójkątów; wymiary " + Millimetres(model.Size.X) + " × " + Millimetres(model.Size.Y)
                                    + " × " + Millimetres(model.Size.Z) + " mm.");
    // A warning is given only when the model has more than one group.
    if (model.GroupCount > 1)
        summary.Warnings.push_back(Utf8ToCp1250("Model ma " + Parts(model.GroupCount)
                                                + ", które się nie stykają; wydrukują się osobno."));
    // The minimum thickness over all pieces is compared with kThinWarningMm (0.8). A thinnest
    // piece of 0.6 mm gives a warning that reads "0,6 mm".
    float thinnest = model.Pieces.front().ThicknessMm;
    for (const auto& piece : model.Pieces)
        thinnest = std::min(thinnest, piece.ThicknessMm);
    if (thinnest < kThinWarningMm)
        summary.Warnings.push_back(Utf8ToCp1250("Najcieńsza część ma " + Millimetres(thinnest)
                                                + " mm — drukarka może jej nie wydrukować."));
    return summary;
}

std::string NothingToPrintMessage()
{
    return Utf8ToCp1250("Na rysunku nie ma nic do wydrukowania: nie ma na nim ani linii, ani wypełnionych wielokątów.");
}
