#pragma once
// Background work that yields to the interface: where the system lets a thread have a priority of
// its own, the calling thread gives way to the interface thread (and to the display server) on a
// busy machine, so frames keep coming while it works.

// Lowers the calling thread's priority for the rest of its life. Where the system has no
// priority per thread, nothing changes.
void LowerThisThreadPriority();
