// The local service's reading of what a client sends: containers, packed bodies and requests of either layer.

#include "localdc/codec/codec.h"
#include "localdc/mtproto/envelope.h"

namespace {

void read_request(std::string_view body) {
    for (const int layer : {0, localdc::public_layer, localdc::overrides_layer}) {
        try {
            localdc::decode_request(localdc::unpack(body), layer);
        } catch (const std::runtime_error&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    // As the service's endpoint: whatever cannot be read ends in a CodecError, which closes that connection.
    try {
        if (!localdc::is_container(body)) {
            read_request(body);
            return 0;
        }
        for (const localdc::WireMessage& item : localdc::open_container(body))
            read_request(item.body);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
