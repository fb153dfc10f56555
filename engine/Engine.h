// The engine object the library's one export hands out
// (EngineExport_<platform>.cpp marks that export as the platform does).
#pragma once

#include "engine/RecordEngine.h"

namespace engine {

// Lives until the process ends.
IRecordEngine* TheRecordEngine();

}  // namespace engine
