/*
 * Brings the connection's update state up to date and delivers what was missed, for the account as
 * a whole or for one channel. The fetch functions request differences in a bounded loop, move the
 * stored position forward after each one and give its content to a `Delivery`. Without a callback,
 * that queues events at once; with one, it keeps the content until `finish`, which has to run
 * after the last fetch, even a failed one. The account's position lives in the connection and is
 * usable only while `state_valid` is set, whereas a channel's position lives in its dialog.
 */
#include "api/catch_up.h"

#include "api/call.h"
#include "mtproto/answer_intake.h"
#include "mtproto/update_intake.h"
#include "tl/decoder_state.h"
#include "tl/long_text.h"
#include "tl/updates.h"

namespace {

constexpr int difference_requests_max = 4;
constexpr int32_t pts_total_limit = 500;
constexpr int channel_requests_max = 3;
constexpr int32_t channel_difference_limit = 100;
constexpr int32_t bad_request_error = 400;
constexpr size_t long_texts_kept = 64;

/// Passes on what the differences of one call bring. Events are queued at once; the callback waits for `finish`, so
/// that the calls it makes find the sequence state settled.
class Delivery {
public:
    Delivery(MtpConnection& connection, const DifferenceCallback& on_message)
        : m_connection(connection), m_on_message(on_message) {}

    /// A read state of a dialog that was passed over, `is_current`, counts its messages already.
    void add(TlDifferenceContent&& content, bool is_current = false) {
        if (!m_on_message)
            hand_over(content);
        for (const TlUpdate& update : content.other_updates)
            rpc_hold_update(m_connection, update);
        // The decoder collects read states outside the difference, so they are taken out before
        // the next one is decoded. Otherwise they could not be matched to the messages they came
        // with.
        std::vector<ReadStateEntry> reads = tl_read_states_take();
        if (!m_on_message) {
            // Here only this difference's own messages are ahead of the read state in the queue.
            // Those of later differences follow it and are not counted in.
            push_reads(reads, is_current ? std::span<const TlDifferenceContent>{} : std::span(&content, 1));
            return;
        }
        m_reads.push_back(std::move(reads));
        m_current.push_back(is_current);
        m_waiting.push_back(std::move(content));
    }

    void finish() {
        // All messages go out before the first read state. This is why a read state below also
        // counts the messages of the differences after its own: of three differences, the second
        // one's read state counts the messages of the second and third.
        for (const TlDifferenceContent& content : m_waiting)
            hand_over(content);
        for (size_t index = 0; index < m_reads.size(); ++index) {
            const std::span<const TlDifferenceContent> after(m_waiting.begin() + static_cast<std::ptrdiff_t>(index),
                                                             m_waiting.end());
            push_reads(m_reads[index], m_current[index] ? std::span<const TlDifferenceContent>{} : after);
        }
        // Events that are still queued need their long texts.
        if (m_connection.events.empty())
            tl_longtext_trim(long_texts_kept);
    }

private:
    /// A read state tells how many were unread when it was made. The messages that came after it in the same catch-up
    /// are applied before it, so they are counted in.
    void push_reads(std::vector<ReadStateEntry>& reads, std::span<const TlDifferenceContent> later) {
        for (ReadStateEntry& read : reads) {
            for (const TlDifferenceContent& content : later) {
                // With `read_max_id` 50 and 2 unread, incoming messages 51 and 52 of the same peer
                // make 4. An outgoing message 53 adds nothing, nor does an incoming message 50.
                read.unread_count +=
                    static_cast<int32_t>(std::ranges::count_if(content.messages, [&](const auto& message) {
                        return !message.out && message.peer == read.peer && message.id > read.read_max_id;
                    }));
            }
            tl_read_state_put(read);
        }
        rpc_push_collected_events(m_connection);
    }

    void hand_over(const TlDifferenceContent& content) {
        // As with pushed updates, the chats that come along are what the messages' service texts and new rows go by.
        for (const TlChat& chat : content.chats)
            tl_remember_chat(chat);
        for (const TlMessage& message : content.messages) {
            // One message at a time, since a difference can name more users than the cache holds.
            std::vector<uint64_t> user_ids;
            tl_collect_user_ids(message, user_ids, SIZE_MAX);
            rpc_scan_users(m_connection, content.users, user_ids);
            if (m_on_message)
                m_on_message(message);
            else
                rpc_push_message_event(m_connection, UpdateEventKind::new_message, message);
        }
    }

    MtpConnection& m_connection;
    // Only a reference, so the callback must outlive the delivery. An empty callback selects the
    // queueing of events.
    const DifferenceCallback& m_on_message;
    // Filled only when there is a callback. The three vectors grow together, and one index stands
    // for the same difference in each.
    std::vector<TlDifferenceContent> m_waiting;
    std::vector<std::vector<ReadStateEntry>> m_reads; ///< of each of those
    std::vector<bool> m_current;
};

StateResult fetch_state(MtpConnection& connection, UpdatesState& state) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::updates_get_state});
    if (answer.failed())
        return StateResult::invoke_failed;
    // A service error does not count as a failed invoke, so it ends here as `unexpected`.
    if (answer.ctor != tl_id::updates_state)
        return StateResult::unexpected;
    TlReader reader = answer.reader();
    state = tl_decode_updates_state(reader);
    return reader.ok() ? StateResult::ok : StateResult::unreadable;
}

void store_state(MtpConnection& connection, const UpdatesState& state) {
    connection.pts = state.pts;
    connection.qts = state.qts;
    connection.date = state.date;
    connection.seq = state.seq;
    connection.state_valid = true;
    connection.gap_pending = false;
}

/// Empty and too long differences name only some of the values.
UpdatesState state_after(const MtpConnection& connection, uint32_t difference_ctor, const UpdatesState& named) {
    // Starts from the present values, so whatever a difference does not name is kept. At `pts` 100
    // and `date` 10, a too long difference naming `pts` 900 gives 900 and leaves `date` at 10.
    UpdatesState state{connection.pts, connection.qts, connection.date, connection.seq};
    if (difference_ctor == tl_id::updates_difference_too_long) {
        state.pts = named.pts;
    } else if (difference_ctor == tl_id::updates_difference_empty) {
        state.date = named.date != 0 ? named.date : state.date;
        state.seq = named.seq != 0 ? named.seq : state.seq;
    } else {
        state = named;
    }
    return state;
}

Difference fetch_differences(MtpConnection& connection, Delivery& delivery) {
    for (int requests = 0; requests < difference_requests_max; ++requests) {
        TlWriter request{tl_id::updates_get_difference};
        request.u32(tl_flag::updates_get_difference::pts_total_limit).i32(connection.pts).i32(pts_total_limit);
        request.i32(connection.date).i32(connection.qts);
        const RpcAnswer answer = rpc_invoke(connection, request);
        const std::optional<RpcError> error = answer.error();
        // A service error with code 400 is let through to the decoding below; other errors end the
        // call like a failed invoke.
        if (answer.failed() || (error && error->code != bad_request_error))
            return {DifferenceResult::invoke_failed};

        TlReader reader = answer.reader();
        TlDifference difference = tl_decode_difference(reader);
        const bool too_long = answer.ctor == tl_id::updates_difference_too_long || difference.truncated;
        // Worked out before the move below, which gives the difference away.
        const UpdatesState state = state_after(connection, answer.ctor, difference.state);
        delivery.add(std::move(difference));
        // What could be decoded has been delivered by now, but the state is not advanced, so the
        // next call asks from the same position again.
        if (!reader.ok())
            return {DifferenceResult::unreadable};
        store_state(connection, state);
        // Only a slice that was not truncated leads to another request, which starts from the
        // state just stored.
        if (too_long || answer.ctor != tl_id::updates_difference_slice)
            return {DifferenceResult::ok, too_long};
    }
    // The last permitted request still brought a slice. The flag records that more is waiting
    // beyond the stored state.
    connection.need_difference = true;
    return {};
}

ChannelDifference fetch_channel_differences(MtpConnection& connection, DialogEntry& dialog, const RawInputPeer& channel,
                                            Delivery& delivery) {
    using enum ChannelDifferenceResult;
    size_t message_count = 0;
    for (int requests = 0; requests < channel_requests_max; ++requests) {
        TlWriter request{tl_id::updates_get_channel_difference};
        request.u32(no_flags).append(input_channel(channel)).u32(tl_id::channel_messages_filter_empty);
        request.i32(dialog.channel_pts).i32(channel_difference_limit);
        const RpcAnswer answer = rpc_invoke(connection, request);
        if (!answer.status().ok())
            return {answer.failed() ? invoke_failed : rpc_error, false, message_count};

        TlReader reader = answer.reader();
        TlChannelDifference difference = tl_decode_channel_difference(reader);
        // Unlike the account's difference, an unreadable one is dropped whole, and `channel_pts`
        // stays put. The count covers the earlier rounds, whose messages were passed on.
        if (!reader.ok())
            return {unreadable, false, message_count};
        // Zero must not replace a known position, because the entry point turns away a channel
        // without a positive `channel_pts`.
        if (difference.pts > 0)
            dialog.channel_pts = difference.pts;
        message_count += difference.messages.size();
        const bool too_long = difference.too_long || difference.incomplete;
        // These flags are copied out because the difference is moved into the delivery before they
        // are needed. An incomplete difference is reported as too long, but only a truly too long
        // one has read states that already count its messages.
        const bool is_final = difference.is_final;
        const bool is_passed_over = difference.too_long;
        delivery.add(std::move(difference), is_passed_over);
        if (too_long || is_final)
            return {ok, too_long, message_count};
    }
    // No final difference came within the permitted requests. The call still succeeds, and the
    // rest is noted as a gap of this dialog.
    rpc_note_channel_gap(connection, dialog);
    return {ok, false, message_count};
}

} // namespace

StateResult tg_get_state(MtpConnection& connection) {
    UpdatesState state;
    const StateResult result = fetch_state(connection, state);
    // Takes over the service's position without fetching what lies between it and the old one. A
    // failed fetch leaves the old state in force.
    if (result == StateResult::ok)
        store_state(connection, state);
    return result;
}

StateCheck api_updates_check_state(MtpConnection& connection) {
    if (!connection.state_valid)
        return {StateResult::no_state};
    UpdatesState state;
    const StateResult result = fetch_state(connection, state);
    // Compares only and stores nothing. With `pts` 100 here and 104 at the service the answer is
    // true, while a difference in `date` or `seq` alone does not count.
    return {result, result == StateResult::ok && (state.pts != connection.pts || state.qts != connection.qts)};
}

Difference api_updates_get_difference(MtpConnection& connection, const DifferenceCallback& on_message) {
    if (!connection.state_valid)
        return {DifferenceResult::no_state};
    Delivery delivery{connection, on_message};
    const Difference result = fetch_differences(connection, delivery);
    // Runs whatever the result was: slices fetched before a failure have already advanced the
    // state, so their messages would not be fetched again.
    delivery.finish();
    return result;
}

ChannelDifference api_updates_get_channel_difference(MtpConnection& connection, size_t dialog_index,
                                                     const DifferenceCallback& on_message) {
    if (dialog_index >= connection.dialogs.size())
        return {ChannelDifferenceResult::no_such_dialog};
    // The reference is used until the fetch returns, so the dialogs must not be moved in memory
    // before then. Callbacks run later, in `finish`.
    DialogEntry& dialog = connection.dialogs[dialog_index];
    if (dialog.peer.kind != PeerKind::channel || dialog.channel_pts <= 0)
        return {ChannelDifferenceResult::no_channel_pts};
    const RawInputPeer channel = tl_input_peer_from_dialog(connection, dialog_index);
    if (!channel.is_channel())
        return {ChannelDifferenceResult::no_access_hash};

    Delivery delivery{connection, on_message};
    const ChannelDifference result = fetch_channel_differences(connection, dialog, channel, delivery);
    delivery.finish();
    return result;
}
