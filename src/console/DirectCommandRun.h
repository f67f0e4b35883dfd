#pragma once

#include <functional>
#include <string>

class ITolmoExecutorHost;
class TTolmoCallStack;
class TTolmoCommandHandler;
class TTolmoMemoryManager;
class TTolmoProgram;

// What a direct command runs with: the code window's command handler and the file's call stack,
// the project's global memory, and where run-time errors go. The program's breakpoints are not
// among them: a typed command runs to its end, also through a procedure with a breakpoint.
struct TDirectRunTarget
{
    TTolmoCommandHandler* Handler = nullptr;
    // The user interface's event loop and clock; nil runs without yielding.
    ITolmoExecutorHost* ExecutorHost = nullptr;
    TTolmoMemoryManager* Memory = nullptr;
    TTolmoCallStack* CallStack = nullptr;
    // ShowErrorLine: the line is counted in the program text that was built.
    std::function<void(int line, const std::string& text)> OnError;
};

// Runs a built direct command to its end on a temporary executor, keeping the global variables
// the earlier commands left. Whatever the run leaves on the call stack (an error inside a
// procedure) is cleared before returning, because those frames point into the
// program, which the caller frees next. Answers false when an exception escaped from starting
// or running.
bool RunDirectProgram(TTolmoProgram& program, const TDirectRunTarget& target);
