#pragma once
#include <cstdio>

// What the tolmo program can be asked to do, its options and its exit statuses. The usage goes
// to standard error after a wrong use and to standard output when asked for.
void PrintUsage(std::FILE* stream);

// Prints the usage to standard error after a wrong use of a command and gives its status.
int WrongUse();
