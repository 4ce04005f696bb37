// Every allocation of a test program goes through here: counted, and made to
// fail when a test asks. The game's objects come from the non-throwing new,
// the entries of its lists from the ordinary one; each can be failed at a
// chosen count, as when memory has run out at that point.
#include <cstdlib>
#include <new>

#include "tests/support/allocation_faults.h"

namespace {

long long allocationsMade = 0;
long long allocationsFreed = 0;
int objectsBeforeFailure = -1;
int entriesBeforeFailure = -1;

// True when the allocation counted down to is this one.
bool FailsNow(int& before) {
    if (before == 0) {
        before = -1;
        return true;
    }
    if (before > 0) --before;
    return false;
}

}  // namespace

long long AllocationsMade() { return allocationsMade; }
long long AllocationsLive() { return allocationsMade - allocationsFreed; }
void FailGameAllocationAfter(int count) { objectsBeforeFailure = count; }
void FailListEntryAfter(int count) { entriesBeforeFailure = count; }
void ClearAllocationFaults() { objectsBeforeFailure = entriesBeforeFailure = -1; }
bool AllocationFaultPending() { return objectsBeforeFailure != -1 || entriesBeforeFailure != -1; }

void* operator new(std::size_t size) {
    if (FailsNow(entriesBeforeFailure)) throw std::bad_alloc();
    ++allocationsMade;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (FailsNow(objectsBeforeFailure)) return nullptr;
    ++allocationsMade;
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* p) noexcept {
    if (p != nullptr) ++allocationsFreed;
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
