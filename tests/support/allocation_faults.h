// tests/support/allocation_faults.cpp: every allocation of the test program
// is counted, and can be made to fail. The next `count` allocations of the
// kind succeed and the one after fails: of game objects (the non-throwing
// new gives nullptr), or of list entries and the platform's own containers
// (the ordinary new throws std::bad_alloc). -1: never fail.
#pragma once

void FailGameAllocationAfter(int count);
void FailListEntryAfter(int count);
void ClearAllocationFaults();
// Whether a failure asked for has not come yet.
bool AllocationFaultPending();
long long AllocationsMade();
// Made and not yet freed.
long long AllocationsLive();
