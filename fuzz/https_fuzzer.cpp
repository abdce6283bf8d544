// The reader of a web server's answer, head and body.

#include "base/verify.h"
#include "mtproto/https.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = http_parse_answer(answer)) {
        VERIFY(parsed->body.size() < size && answer.ends_with(parsed->body), "The body is the end of the answer");
    }
    return 0;
}
