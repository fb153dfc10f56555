// How many processors this process may run on; one side per platform.
#pragma once

// The processors the process is allowed (its affinity), which on a shared
// machine are fewer than the hardware has; at least 1.
unsigned ProcessorsAvailable();
