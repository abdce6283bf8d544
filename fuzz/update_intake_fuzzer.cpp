// The intake of updates: containers of any size, gaps in the sequences, and the events that they leave in the ring.
// Then the input once more as a difference of each kind, whose updates are held without a look at their sequence.

#include "base/verify.h"
#include "mtproto/connection.h"
#include "mtproto/update_intake.h"
#include "tl/decoder_state.h"
#include "tl/updates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteView input{data, size};
    MtpConnection connection;
    connection.pts = 100;
    rpc_handle_updates(connection, input);
    VERIFY(connection.events.size() <= UpdateEventRing::capacity || connection.need_difference,
           "Updates beyond the ring were neither queued nor fetched again");
    rpc_clear_login_token_flag();

    TlReader difference_reader{input};
    const TlDifference difference = tl_decode_difference(difference_reader, {});
    for (const TlUpdate& update : difference.other_updates)
        rpc_hold_update(connection, update);
    TlReader channel_reader{input};
    const TlChannelDifference channel = tl_decode_channel_difference(channel_reader, 16);
    VERIFY(channel.messages.size() <= 16, "A channel difference brought more than was asked for");
    for (const TlUpdate& update : channel.other_updates)
        rpc_hold_update(connection, update);
    rpc_push_collected_events(connection);

    while (connection.events.pop()) {
    }
    tl_reset_decoder_state();
    tl_longtext_trim(0);
    return 0;
}
