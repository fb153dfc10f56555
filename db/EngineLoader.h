// The record engine, loaded from its library beside the executable at the
// first need, once per process, and kept until the process ends.
#pragma once

#include "engine/RecordEngine.h"

// Loads the engine if it is not loaded yet; raises "Error loading MIDAS.DLL"
// when its library or its factory cannot be had. A failed load is tried
// again at the next need.
engine::IRecordEngine& LoadRecordEngine();
bool RecordEngineLoaded();

// Puts an engine in place of the library's (tests use an in-memory one);
// none goes back to loading the library.
void InstallRecordEngine(engine::IRecordEngine* engine);
