#pragma once

// Marks a function whose sample loops the compiler should turn into
// vector code: GCC at -O2 vectorises only loops it can prove cheap (a
// known count, no alias checks), which leaves the per-sample loops of the
// mixer and the gain stage scalar. Clang vectorises them as they are.
#if defined(__GNUC__) && !defined(__clang__)
#define SND_VECTOR_LOOPS __attribute__((optimize("vect-cost-model=dynamic")))
#else
#define SND_VECTOR_LOOPS
#endif
