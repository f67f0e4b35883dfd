#pragma once

#include <QString>

#include <string>
#include <vector>

class QWidget;
class TTolmoGLWidget;
class TTolmoPathCache;
class TTolmoViewState;

// A name to use instead of asking with the save dialog, once (tests set it).
extern QString NextPagePath;

// "Opublikuj stronę…": asks where to save (the program's folder, its name with ".html"), writes
// the program and its drawing as one web page with the view's picture in it, tells what went
// wrong in Polish, and offers to open the page in the browser.
void PublishPage(QWidget* parent, const std::string& programPath, const QString& caption,
                 std::vector<std::string> programLinesCp1250, TTolmoGLWidget& view, const TTolmoPathCache& cache,
                 const TTolmoViewState& viewState);
