/*
 * Prints DescribeScene's words for the turtle's draw items through WriteCp1250, adding one
 * newline.
 */
#include "cli/CmdDescribe.h"

#include "cli/CliCommon.h"
#include "describe/SceneDescription.h"
#include "graphics/TolmoPathCache.h"

#include <cstdio>

void PrintSceneDescription(const TTolmoPathCache& turtle)
{
    WriteCp1250(stdout, DescribeScene(turtle.DrawItems) + "\n");
}
