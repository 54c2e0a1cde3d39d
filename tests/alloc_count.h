// The test binary counts every call of the global operator new
// (test_eval_alloc.cpp replaces it).
#pragma once

long AllocationCount();
