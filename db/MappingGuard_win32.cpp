// Guarding a mapped file on Windows: nothing to do. The file is mapped from a
// handle opened sharing nothing, so no other process can open it to cut or
// rewrite it while it is mapped; and only files on the machine's own disks
// are mapped (PacketFile_win32.cpp), so no page of the view can go missing
// with a network share or a medium taken out.
#include "db/MappingGuard.h"

TMappingGuard::TMappingGuard(const void*, size_t) {}

TMappingGuard::~TMappingGuard() = default;

bool TMappingGuard::Faulted() const { return false; }
