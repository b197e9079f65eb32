#include "CReferenceCounter.h"

void CReferenceCounter::forget()
{
    if (--nbReference == 0)
        delete this;
}
