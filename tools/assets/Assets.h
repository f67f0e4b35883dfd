#pragma once

#include <string>

// Each generator writes its files below the data folder and returns false on a write failure.
bool GenerateMaterialTextures(const std::string& dataDir);
bool GenerateTurtleModel(const std::string& dataDir);
bool GenerateWatermark(const std::string& dataDir);
