#include "mtproto/connection.h"

#include <atomic>
#include <utility>

namespace {

void take_over(TlUser& stored, const TlUser& user) {
    stored = user;
}

void take_over(TlChat& stored, const TlChat& chat) {
    const int32_t member_count = chat.participants_count < 0 ? stored.participants_count : chat.participants_count;
    stored = chat;
    stored.participants_count = member_count;
}

template <typename Keys>
void put(auto& table, const auto& record) {
    auto* stored = table.find(Keys::of(record));
    if (!stored)
        table.append(record);
    else if (!record.is_min || stored->is_min)
        take_over(*stored, record);
}

uint32_t first_known_date(const MtpConnection& connection, size_t first_dialog) {
    for (size_t i = first_dialog; i < connection.dialogs.size(); ++i) {
        const MessageSummary* summary = connection.summaries.find(connection.dialogs[i].peer);
        if (summary && summary->date != 0)
            return summary->date;
    }
    return 0;
}

MessageSummary placeholder_summary(const DialogEntry& dialog, uint32_t date) {
    MessageSummary summary;
    summary.peer = dialog.peer;
    summary.id = dialog.top_message;
    summary.date = date;
    summary.has_media = true;
    summary.media_kind = TlMediaKind::unsupported;
    return summary;
}

RawInputPeer input_peer_of(const PeerEntry& peer, const auto* record) {
    return record && record->has_access_hash ? RawInputPeer::of(peer, record->access_hash) : RawInputPeer();
}

} // namespace

ConnectResult mtp_connect(MtpConnection& connection, std::string_view host, uint16_t port) {
    connection = MtpConnection();
    return tg_reopen_socket(connection, host, port);
}

ConnectResult tg_reopen_socket(MtpConnection& connection, std::string_view host, uint16_t port) {
    mtp_close(connection);
    static std::atomic<uint64_t> sockets_opened = 0;
    connection.socket_serial = ++sockets_opened;
    connection.posted = {};                          // an answer on the new socket may or may not come
    connection.ahead.clear();                        // asked for again on the new one
    connection.session.awaiting_first_answer = true; // its answer sets the clock
    connection.socket = net_connect(host, port);
    if (!connection.socket.is_open())
        return ConnectResult::unreachable;
    return net_send_hello(connection.socket) ? ConnectResult::connected : ConnectResult::hello_failed;
}

void mtp_close(MtpConnection& connection) {
    connection.socket.close();
}

void rpc_put_user(MtpConnection& connection, const TlUser& user) {
    put<KeyedById>(connection.users, user);
}

void rpc_put_chat(MtpConnection& connection, const TlChat& chat) {
    put<KeyedByPeer>(connection.chats, chat);
}

void tl_cache_put_user(MtpConnection& connection, const TlUser& user) {
    put<KeyedById>(connection.peer_cache.users, user);
}

void tl_cache_put_chat(MtpConnection& connection, const TlChat& chat) {
    put<KeyedByPeer>(connection.peer_cache.chats, chat);
}

void rpc_link_dialog_messages(MtpConnection& connection, size_t first_dialog) {
    uint32_t date = first_known_date(connection, first_dialog);
    for (size_t i = first_dialog; i < connection.dialogs.size(); ++i) {
        const DialogEntry& dialog = connection.dialogs[i];
        if (const MessageSummary* summary = connection.summaries.find(dialog.peer))
            date = summary->date;
        else if (dialog.is_main_row())
            connection.summaries.append(placeholder_summary(dialog, date));
    }
}

RawInputPeer tl_input_peer_from_dialog(const MtpConnection& connection, size_t dialog_index) {
    const PeerEntry& peer = connection.dialogs[dialog_index].peer;
    if (peer.kind == PeerKind::chat)
        return RawInputPeer::chat(peer.id);
    if (peer.kind == PeerKind::user)
        return input_peer_of(peer, connection.users.find(peer.id));
    return input_peer_of(peer, connection.chats.find(peer));
}

void rpc_push_message_event(MtpConnection& connection, UpdateEventKind kind, const TlMessage& message) {
    connection.events.hold(message_event(kind, message));
}

void rpc_push_deleted_event(MtpConnection& connection, std::optional<uint64_t> channel_id,
                            std::span<const int32_t> ids) {
    while (!ids.empty()) {
        const auto part = ids.first(std::min(ids.size(), UpdateEvent::ids_max));
        connection.events.hold({.kind = UpdateEventKind::messages_deleted,
                                .in_channel = channel_id.has_value(),
                                .channel_id = channel_id.value_or(0),
                                .ids = {part.begin(), part.end()}});
        ids = ids.subspan(part.size());
    }
}

void rpc_push_event(MtpConnection& connection, UpdateEvent event) {
    if (connection.events.room() == 0)
        connection.events.pop();
    connection.events.hold(std::move(event));
}

std::optional<UpdateEvent> rpc_pop_event(MtpConnection& connection) {
    return connection.events.pop();
}

void rpc_note_channel_gap(MtpConnection& connection, DialogEntry& channel) {
    channel.channel_gap = true;
    connection.any_channel_gap = true;
}

bool rpc_clear_need_difference(MtpConnection& connection) {
    return std::exchange(connection.need_difference, false);
}

bool rpc_clear_updates_lost(MtpConnection& connection) {
    return std::exchange(connection.updates_lost, false);
}

uint32_t rpc_clear_unknown_ctor(MtpConnection& connection) {
    return std::exchange(connection.unknown_update_ctor, 0);
}
