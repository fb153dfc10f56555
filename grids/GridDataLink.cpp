// TGridDataLink: every notice to the grid.
#include "grids/GridDataLink.h"

#include "grids/DBGrid.h"

// Passes each dataset notice to the grid by a direct call, arguments unchanged, and keeps no
// state; Grid_ must outlive the link.
void TGridDataLink::ActiveChanged() { Grid_.LinkActiveChanged(); }
void TGridDataLink::LayoutChanged() { Grid_.LayoutChanged(); }
void TGridDataLink::DataSetChanged() { Grid_.DataChanged(); }
void TGridDataLink::DataSetScrolled(int distance) { Grid_.Scrolled(distance); }
void TGridDataLink::RecordChanged(TField* field) { Grid_.RecordChanged(field); }
