// Guarding a mapped file on Windows: nothing to do. The file is mapped from a
// handle opened sharing nothing, so no other process can open it to cut or
// rewrite it while it is mapped, and no page of the view can go missing.
#include "db/MappingGuard.h"

TMappingGuard::TMappingGuard(const void*, size_t) {}

TMappingGuard::~TMappingGuard() = default;

bool TMappingGuard::Faulted() const { return false; }
