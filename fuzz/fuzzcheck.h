#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant that does not hold is a finding like a crash: abort, so that
// libFuzzer stores the input and the run fails. Kept active in every build
// type, unlike assert().
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
