#include "base/bytes.h"
#include "base/verify.h"
#include "mtproto/json.h"

/// The input's first line is the path, the rest the JSON text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = text_of({data, size});
    const std::string_view path = input.substr(0, input.find('\n'));
    std::string_view json = input.substr(path.size());

    json_get_bool(json, path, false);
    json_skip_value(json);
    VERIFY(json_get(json_write_string(input), "").text == input, "What we write reads back the same");
    return 0;
}
