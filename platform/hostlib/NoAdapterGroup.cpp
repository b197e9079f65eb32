// Linked into a module that has no adapter yet: it opens with no group.
#include "HostLibrary.h"

CEffectGroup* MakeAdapterGroup() { return nullptr; }
