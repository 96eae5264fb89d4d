#pragma once
// The program's entry when a host hands it a window to draw in.

#include "host/run_mode.h"

// Starts Qt without a window system of its own (the host's window is drawn into directly) and
// runs the hosted saver; returns the exit code.
int RunHosted(int& argc, char** argv, const HostedRequest& request);
