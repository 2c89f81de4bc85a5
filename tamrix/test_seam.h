// A test seam of the simulated driver: a fault its inner calls meet, so that
// a test can see every entry point keep an exception from crossing the C
// boundary. Not exported: only a test that links the entry points itself
// reaches it.
#pragma once

namespace tamrix {

// Test seam: when set, `fault` is called where the library takes its session
// table's lock and where it builds a status text with details; what it
// throws stands for a failure there (no memory, a lock refused). Null: none.
void setInnerFaultForTesting(void (*fault)());

// Calls the fault set, if any.
void innerFaultPoint();

}  // namespace tamrix
