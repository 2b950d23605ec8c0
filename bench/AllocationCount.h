#pragma once
// Heap allocations made so far by this program and every module it loaded,
// counted where they all end: the benchmark binary replaces malloc and its
// kin (operator new allocates through malloc too).

long AllocationCount();
