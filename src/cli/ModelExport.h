#pragma once

#include <string>

#include "cli/CliCommon.h"
#include "model3d/PrintOptions.h"

class TCliHost;

// The options of a model for printing: "--size-mm", "--line-mm" and "--plate-mm", in
// millimetres. False, after printing why, for a value out of range, for one of them without
// "--model", or for a model name of another format.
bool ParseModelOptions(const TCliArguments& cli, TPrintOptions& options);

// Writes the run's drawing as a model for printing, telling its summary and warnings on standard
// error. Returns the exit status: refused when nothing can be printed, an error when the file
// could not be written.
int WriteRunModel(TCliHost& host, const std::string& path, const TPrintOptions& options);
