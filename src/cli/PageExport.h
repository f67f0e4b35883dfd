#pragma once

#include <string>

class TCliHost;

// Writes the run's drawing and the program as one web page that works offline: the still
// picture, the 3D view with its replay and the coloured program. Returns the exit status; on
// failure the reason is told in Polish on standard error.
int WriteRunPage(TCliHost& host, const std::string& programPath, const std::string& programText,
                 const std::string& outPath);
