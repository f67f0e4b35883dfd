#pragma once

#include <string>

#include "render/SceneAnimation.h"

class T3DModel;
class TCliHost;
struct TCliArguments;

// Reads --frames N, --seconds S and the flags --turn and --hold into options; false after
// printing why a value is not usable.
bool ParseAnimationOptions(const TCliArguments& cli, TAnimationOptions& options);

// The drawing of the finished run as an animated GIF at path, with a progress bar when standard
// error is a terminal; false after the failure message.
bool WriteRunAnimation(TCliHost& host, const std::string& path, const TAnimationOptions& options,
                       const T3DModel* turtleModel);
