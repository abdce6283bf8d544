// Formats as translators write them: any text may stand where the program expects its own conversions, with
// arguments of every kind that the program passes.

#include "base/format.h"
#include "base/verify.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view format(reinterpret_cast<const char*>(data), size);
    // Each conversion writes at most a field's width, and a number or a text of its own size.
    const size_t longest = (size + 1) * 4500;
    const std::string filled = format_text(format, -7, int64_t{1} << 40, 2.5, "text", 'x', UINT64_MAX, -1e300);
    VERIFY(filled.size() <= longest, "A format wrote more than its conversions allow");
    VERIFY(format_text(format).size() <= longest, "A format without arguments wrote more than it holds");
    return 0;
}
