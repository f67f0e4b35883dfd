#pragma once

class TTolmoPathCache;

// "--describe" of `tolmo run`: the picture told in words for a pupil who cannot see it.
inline constexpr const char* DescribeOption = "--describe";

// Prints the description of the turtle's picture to standard output.
void PrintSceneDescription(const TTolmoPathCache& turtle);
