/*
 * Overwrites bytes and strings with zeros, and compares bytes without stopping at the first
 * difference.
 */
#include "base/secret.h"

#include <algorithm>

void wipe(ByteSpan bytes) {
    std::fill(bytes.begin(), bytes.end(), 0);
    asm volatile("" : : "r"(bytes.data()) : "memory"); // the zeros count as read
}

void wipe(std::string& text) {
    // Resizing to the capacity does not reallocate, and brings leftovers of an earlier, longer
    // text within the wipe.
    text.resize(text.capacity());
    wipe({reinterpret_cast<uint8_t*>(text.data()), text.size()});
    text.clear();
}

bool equal_in_constant_time(ByteView a, ByteView b) {
    if (a.size() != b.size())
        return false;
    volatile uint8_t difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference = difference | (a[i] ^ b[i]);
    return difference == 0;
}
