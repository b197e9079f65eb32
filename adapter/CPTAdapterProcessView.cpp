// The process's side of the editor hosting.
#include "CPTAdapterGroup.h"
#include "CPTAdapterProcess.h"

// The editor's resize request; the view it resizes comes with the editor hosting.
long CPTAdapterProcess::ResizeView(int32_t, int32_t) { return 0; }

// The view type "PTAdapterView"; the editor's view comes with the editor hosting.
CPlugInView* MakeAdapterViewForLibrary() { return nullptr; }
