#include "platform/thread_priority.h"

#include <windows.h>

void LowerThisThreadPriority()
{
    // One step below the process's normal priority, as a nice value of 10 is on Linux: the
    // interface thread and the desktop come first, and the work still goes on when they idle.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}
