#pragma once
// Heap allocations made so far by this program and every module it loaded:
// the benchmark binary replaces the global operator new to count them.

long AllocationCount();
