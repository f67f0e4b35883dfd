#pragma once

#include <QImage>

// The pictures of the structure diagram and the command view, painted here so they can be read
// and changed as code: the two tile sheets, the marker, the chart's node backgrounds and the
// call-stack panel's repetition column header.
namespace WatchArtwork {

// The 351 x 120 sheet with the plain, decision and repeat tiles where TilePlace says; the
// highlighted sheet has blue-cyan borders.
const QImage& TileSheet(bool highlighted);
// The 39 x 36 marker: a cyan triangle pointing right, on a transparent ground.
const QImage& Marker();
// The 69 x 29 background of a chart node: 1 for nodes standing for a program object, else 0.
const QImage& NodeBackground(int picture);
// The small loop sign over the call-stack panel's repetition column.
const QImage& RepeatColumnSign();

} // namespace WatchArtwork
