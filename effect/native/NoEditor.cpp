#include "DynamicRangeMeter.h"

// Builds without the editor (the native one) give the effect none.
KSEditor* DynamicRangeMeter::makeEditor()
{
    return nullptr;
}
