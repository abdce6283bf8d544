#include "base/verify.h"

#include <cstdio>
#include <cstdlib>

void verify_failed(const char* sentence, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s.\n", file, line, sentence);
    std::abort();
}
