// The table of the LoadFromFile tests, with a link that writes what it
// hears into the trace; shared by the tests every system runs and those
// only Linux does.
#pragma once

#include "DbTestSupport.h"

class LoadFromFileTest : public DbTest {
 public:
  LoadFromFileTest() : Link(Trace, "L") { Link.SetDataSource(DataSource1); }
  TraceLink Link;
};
