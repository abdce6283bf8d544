// The reader of TCP-Intermediate frames, over a real socket.

#include "loopback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = net_init();
    static Loopback loopback;
    VERIFY(ready, "The network library is missing");

    Socket socket = loopback.connect_with({data, size});
    constexpr size_t capacity = 4096; // small, so that the fuzzer meets frames that are too large
    size_t frames = 0;
    while (const auto frame = net_recv_frame(socket, 0s, capacity)) {
        VERIFY(frame->size() <= capacity, "A frame is larger than allowed");
        net_transport_error(*frame);
        ++frames;
    }
    VERIFY(frames <= size / sizeof(uint32_t), "More frames than lengths");
    return 0;
}
