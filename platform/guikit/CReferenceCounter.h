// Shared ownership for kit objects: made with one reference, deleted by the forget that drops
// the last.
#pragma once

class CReferenceCounter {
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;
    virtual ~CReferenceCounter() = default;

    virtual void remember() { ++nbReference; }
    virtual void forget();
    long getNbReference() const { return nbReference; }

private:
    long nbReference = 1;
};
