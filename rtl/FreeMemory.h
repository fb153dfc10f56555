// Memory the process has freed given back to the system. A C heap keeps
// what it frees of blocks below a threshold of its own, and raises that
// threshold each time it frees a larger one: a table read again and again
// would keep the memory of the tables before it. One side per platform.
#pragma once

void GiveBackFreedMemory();
