#pragma once

#include <string>

// Who wrote a recovery file: a process id alone is not enough, since after a reboot (or a long
// day) another program may run under the same number.
struct TProcessIdentity
{
    int Pid = 0;
    // The boot id and the process's start time, letters and digits only; "" where the system does
    // not tell them, and then the process id alone decides.
    std::string Stamp;

    bool operator==(const TProcessIdentity&) const = default;
};

// This process, computed once.
const TProcessIdentity& CurrentProcess();

// The identity the system gives the process with this id now; Stamp "" when it cannot be read
// (no such process, or no /proc).
TProcessIdentity IdentityOf(int pid);

// True while the very process that had this identity still runs: a process with the id exists and
// has not ended (a killed process not yet reaped has), and, where both stamps are known, it is the
// same start of the same boot.
bool IsProcessAlive(const TProcessIdentity& owner);
