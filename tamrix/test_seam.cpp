/*
 * Holds one process-wide fault pointer; innerFaultPoint loads it once, so the null test and the
 * call use the same value.
 */
#include "test_seam.h"

#include <atomic>

namespace tamrix {
namespace {

std::atomic<void (*)()> g_innerFault{nullptr};

}  // namespace

void setInnerFaultForTesting(void (*fault)()) {
    g_innerFault.store(fault, std::memory_order_relaxed);
}

void innerFaultPoint() {
    if (const auto fault = g_innerFault.load(std::memory_order_relaxed)) fault();
}

}  // namespace tamrix
