// What a fuzz target does when an invariant does not hold: says which and
// stops, so that libFuzzer keeps the input (and a replay fails).
#pragma once

#include <cstdio>

namespace fuzz {

inline void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    __builtin_trap();
  }
}

}  // namespace fuzz
