#include "core/latin1_case.h"

#include "base/latin1.h"

std::string latin1_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = to_latin1_upper(c);
    return upper;
}

bool latin1_prefix_compare(std::string_view a, std::string_view b, size_t count) {
    return a.size() >= count && b.size() >= count
           && latin1_upper(a.substr(0, count)) == latin1_upper(b.substr(0, count));
}
