#include "tl/dialog.h"

#include "tl/draft.h"
#include "tl/flag_bits.h"
#include "tl/object.h"
#include "tl/writer.h"

namespace {

constexpr size_t draft_capacity = 128;
constexpr size_t max_folder_title_size = 63;
constexpr size_t max_folder_peers = 100;
constexpr size_t max_emoticon_size = 15;
constexpr size_t max_topic_title_size = 127;

namespace filter = tl_flag::dialog_filter;
constexpr uint32_t folder_include_flags = filter::contacts | filter::non_contacts | filter::groups | filter::broadcasts
                                          | filter::bots | filter::exclude_muted | filter::exclude_read
                                          | filter::exclude_archived;
constexpr uint32_t folder_extra_flags = tl_flag::dialog_filter_chatlist::has_my_invites | filter::title_noanimate;

thread_local TlDialogProgress progress;

void reach(TlDialogStep step, const TlReader& reader) {
    if (reader.ok())
        progress.step = step;
}

/// For a dialog and for a topic.
template <typename Row>
void read_counters(TlObject& source, Row& row) {
    row.top_message = source.i32(TlField::top_message);
    row.read_inbox_max_id = source.i32(TlField::read_inbox_max_id);
    row.read_outbox_max_id = source.i32(TlField::read_outbox_max_id);
    row.unread_count = source.i32(TlField::unread_count);
    row.unread_mentions_count = source.i32(TlField::unread_mentions_count);
    row.unread_reactions_count = source.i32(TlField::unread_reactions_count);
}

template <typename Row>
void read_draft(TlObject& source, Row& row) {
    TlDraft draft = source.read(TlField::draft, tl_decode_draft, draft_capacity);
    row.draft_text = std::move(draft.text);
    row.draft_date = draft.date;
}

void read_chat_dialog(TlObject& source, TlDialog& dialog) {
    dialog.is_pinned = source.has(TlField::pinned);
    dialog.unread_mark = source.has(TlField::unread_mark);
    dialog.view_forum_as_messages = source.has(TlField::view_forum_as_messages);
    dialog.peer = source.read(TlField::peer, tl_decode_peer);
    reach(TlDialogStep::counters, source.reader());
    read_counters(source, dialog);
    reach(TlDialogStep::notify_settings, source.reader());
    dialog.mute_until = source.read(TlField::notify_settings, tl_decode_notify_settings);
    dialog.channel_pts = source.i32(TlField::pts);
    reach(TlDialogStep::draft, source.reader());
    read_draft(source, dialog);
    reach(TlDialogStep::folder_and_period, source.reader());
    dialog.folder_id = source.i32(TlField::folder_id, TlDialog::main_list);
    dialog.ttl_period = source.i32(TlField::ttl_period);
}

std::string fit_folder_text(std::string_view text, size_t max_size, FolderRecord& folder) {
    folder.is_cut |= text.size() > max_size;
    return std::string{tl_cut_text(text, max_size)};
}

std::vector<InputPeerEntry> decode_folder_peers(TlReader& reader, FolderRecord& folder) {
    std::vector<InputPeerEntry> peers = tl_decode_input_peer_vector(reader);
    if (peers.size() > max_folder_peers) {
        folder.is_cut = true;
        peers.resize(max_folder_peers);
    }
    return peers;
}

} // namespace

TlDialog tl_decode_dialog(TlReader& reader) {
    if (!reader.ok())
        return {};
    progress = {.step = TlDialogStep::constructor, .constructor = reader.peek()};
    tl_clear_unknown_ctor();

    TlObject source{reader, TlType::Dialog};
    reach(source.is(tl_id::dialog) ? TlDialogStep::peer : TlDialogStep::folder_form, reader);
    progress.flags = source.flags();
    TlDialog dialog;
    if (source.is(tl_id::dialog))
        read_chat_dialog(source, dialog);
    source.finish();
    reach(TlDialogStep::complete, reader);
    return dialog;
}

TlDialogProgress tl_dialog_decode_progress() {
    return progress;
}

FolderRecord tl_decode_dialog_filter(TlReader& reader) {
    TlObject source{reader, TlType::DialogFilter};
    FolderRecord folder;
    folder.is_default = source.is(tl_id::dialog_filter_default);
    folder.is_chatlist = source.is(tl_id::dialog_filter_chatlist);
    folder.include_flags = folder.is_chatlist ? 0 : source.flags() & folder_include_flags;
    folder.extra_flags = source.flags() & folder_extra_flags;
    folder.id = source.i32(TlField::id);
    folder.title = fit_folder_text(source.object(TlField::title).string(TlField::text), max_folder_title_size, folder);
    folder.emoticon = fit_folder_text(source.string(TlField::emoticon), max_emoticon_size, folder);
    folder.has_color = source.has(TlField::color);
    folder.color = source.i32(TlField::color);
    folder.pinned = source.read(TlField::pinned_peers, decode_folder_peers, folder);
    folder.include = source.read(TlField::include_peers, decode_folder_peers, folder);
    folder.exclude = source.read(TlField::exclude_peers, decode_folder_peers, folder);
    return folder;
}

ForumTopicRecord tl_decode_forum_topic(TlReader& reader) {
    TlObject source{reader, TlType::ForumTopic};
    ForumTopicRecord topic;
    topic.flags = tl_bit_if(source.has(TlField::my), ForumTopicRecord::is_mine)
                  | tl_bit_if(source.has(TlField::closed), ForumTopicRecord::is_closed)
                  | tl_bit_if(source.has(TlField::pinned), ForumTopicRecord::is_pinned)
                  | tl_bit_if(source.has(TlField::is_short), ForumTopicRecord::is_short)
                  | tl_bit_if(source.has(TlField::hidden), ForumTopicRecord::is_hidden)
                  | tl_bit_if(source.is(tl_id::forum_topic_deleted), ForumTopicRecord::is_deleted);
    topic.id = source.i32(TlField::id);
    topic.date = source.i32(TlField::date);
    topic.title = source.text(TlField::title, max_topic_title_size);
    topic.icon_color = source.i32(TlField::icon_color);
    topic.icon_emoji_id = source.u64(TlField::icon_emoji_id);
    read_counters(source, topic);
    topic.from_id = source.read(TlField::from_id, tl_decode_peer);
    topic.mute_until = source.read(TlField::notify_settings, tl_decode_notify_settings);
    read_draft(source, topic);
    return topic;
}
