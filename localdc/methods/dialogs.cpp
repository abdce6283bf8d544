// The chat list: its pages, pins, archive, folders, drafts and notification settings.

#include "localdc/methods/media.h"

namespace localdc {
namespace {

// Serves the chat list and what an account keeps about each dialog: pins, folder, unread mark,
// drafts and notification settings. Handlers that change a dialog mostly reach it through
// `dialog_with`, alter it and then send the caller an update. The order of the list is not stored:
// `rank_of` works it out from top messages on each request, with pinned dialogs kept apart in one
// list for both folders. That list may name only peers with a dialog, because `pinned_in` looks
// each one up. Saved Messages has its own pins, and its dialogs are gathered from the messages
// themselves.
constexpr size_t max_page_size = 100;
// Applies to folder 0 only; `toggle_dialog_pin` sets no limit in the archive.
constexpr size_t max_pinned_in_main_list = 5;
// Smaller ids are refused when a filter is updated. `reorder_dialog_filters` gives a filter with
// id 0 a place of its own.
constexpr int first_filter_id = 2;

/// A dialog's place in the list; the greater comes first.
using Rank = std::tuple<int32_t, int32_t, Id>; // date and id of the top message, peer

// A dialog with a user is created on first use, so settings can be kept before a message is sent.
// A chat gets none this way and is refused.
Dialog& dialog_with(Call& call, Id peer) {
    const auto dialog = call.me().dialogs.find(peer);
    if (dialog != call.me().dialogs.end())
        return dialog->second;
    if (call.world.find_chat(peer))
        refuse("PEER_ID_INVALID");
    return call.me().dialogs[peer];
}

Json dialog_peer(const Call& call, Id peer) {
    return make("dialogPeer", {{"peer", call.world.peer(peer)}});
}

Json with_dialogs(const Call& call, Json answer, const std::vector<Id>& peers) {
    const View view = call.view();
    for (const Id peer : peers) {
        answer["dialogs"].push_back(view.dialog(peer));
        // The ids are in ascending order, so the last is the top message. A dialog without
        // messages is still listed, only with no message beside it.
        if (const std::set<int32_t>& ids = call.world.history(call.user, peer); !ids.empty())
            answer["messages"].push_back(view.message(call.world.message_at(call.user, peer, *ids.rbegin())));
    }
    return view.with_peers(std::move(answer), {call.user});
}

std::vector<Id> pinned_in(const User& user, int32_t folder) {
    std::vector<Id> pinned = user.pinned;
    // The relative order of the pins is kept. `at` throws for a pinned peer without a dialog, so a
    // peer must have its dialog before it is pinned.
    std::erase_if(pinned, [&](Id peer) { return user.dialogs.at(peer).folder != folder; });
    return pinned;
}

/// Where the dialog with `peer` stands by its top message; nothing without one. The walk over all of an account's
/// dialogs takes its time in these lookups, so each is made once.
std::optional<Rank> rank_of(const World& world, const User& me, Id peer) {
    const Chat* chat = world.find_chat(peer);
    // A chat with a box of its own numbers its messages there; other dialogs use the account's
    // box. The id of the top message has a meaning only within the box chosen here.
    const Box& box = chat && chat->has_box() ? chat->box : me.box;
    const auto history = box.histories.find(peer);
    if (history == box.histories.end() || history->second.empty())
        return std::nullopt;
    const int32_t top = *history->second.rbegin();
    return Rank{world.messages.at(box.messages.at(top)).date, top, peer};
}

/// Without a folder argument this is the main list, as it is with folder 0. Only the page asked for is put in
/// order, so that the first page costs no more than one walk over the account's dialogs.
Json get_dialogs(Call& call) {
    const User& me = call.me();
    const int32_t folder = call.number("folder_id");
    const std::vector<Id> pinned = pinned_in(me, folder);
    std::vector<Rank> others;
    others.reserve(me.dialogs.size());
    for (const auto& [peer, dialog] : me.dialogs) {
        // Pinned dialogs are left out here because they are put in front separately. One that is
        // not pinned and has no messages has no rank, so it is neither listed nor counted.
        if (dialog.folder != folder || std::ranges::count(pinned, peer) != 0)
            continue;
        if (const std::optional<Rank> rank = rank_of(call.world, me, peer))
            others.push_back(*rank);
    }
    const size_t total = pinned.size() + others.size();

    const Id offset_peer = name_of(call["offset_peer"]) == "inputPeerEmpty" ? 0 : call.resolve(call["offset_peer"]);
    // Pinned dialogs stand outside the order by date, so an offset that names one cannot be
    // compared with the others, and the list is read from the top.
    const bool from_top = call.number("offset_date") == 0 || std::ranges::count(pinned, offset_peer) != 0;
    std::vector<Id> peers = from_top && !call.has("exclude_pinned") ? pinned : std::vector<Id>();
    const Rank offset{call.number("offset_date"), call.number("offset_id"), offset_peer};
    // Moves the dialogs below the offset to the front without sorting them. The comparison is
    // strict, so the dialog at the offset is not repeated: after (date 50, id 7, peer 3), the rank
    // (50, 7, 2) qualifies, while (50, 7, 3) and (50, 8, 1) do not.
    const auto candidates_end =
        from_top ? others.end()
                 : std::partition(others.begin(), others.end(), [&](const Rank& rank) { return rank < offset; });
    // A negative limit becomes a huge unsigned number and so ends up as 100.
    const size_t page = std::min({max_page_size, static_cast<size_t>(call.number("limit"))});
    // Pinned dialogs use up places on the page first. With a page of 20, 3 pinned and 50
    // candidates, 17 are put in order. The inner `min` keeps the unsigned subtraction from
    // wrapping round when there are more pins than places.
    const auto last = others.begin()
                      + static_cast<ptrdiff_t>(std::min(page - std::min(page, peers.size()),
                                                        static_cast<size_t>(candidates_end - others.begin())));
    std::partial_sort(others.begin(), last, candidates_end, std::greater<>());
    for (auto rank = others.begin(); rank != last; ++rank)
        peers.push_back(std::get<2>(*rank));
    // Needed when the pins alone overfill the page: with a limit of 2 and 5 pins, two remain.
    peers.resize(std::min(peers.size(), page));

    return with_dialogs(
        call, peers.size() == total ? make("messages.dialogs") : make("messages.dialogsSlice", {{"count", total}}),
        peers);
}

Json get_peer_dialogs(Call& call) {
    std::vector<Id> peers;
    for (const Json& input : call["peers"]) {
        const Id peer = call.resolve(input);
        // A chat without a dialog is passed over, while a user is included even before there is a
        // dialog.
        if (!call.world.find_chat(peer) || call.me().dialogs.contains(peer))
            peers.push_back(peer);
    }
    return with_dialogs(call, make("messages.peerDialogs", {{"state", call.view().state()}}), peers);
}

Json toggle_dialog_pin(Call& call) {
    const Id peer = call.resolve(call["peer"]);
    const int32_t folder = dialog_with(call, peer).folder;
    std::vector<Id>& pinned = call.me().pinned;
    // The peer is taken out first in either case. Pinning it again therefore moves it to the front
    // without a duplicate, and it does not count against the limit: with five pins, pinning one of
    // them again finds four.
    std::erase(pinned, peer);
    if (call.has("pinned")) {
        if (folder == 0 && pinned_in(call.me(), 0).size() >= max_pinned_in_main_list)
            refuse("PINNED_DIALOGS_TOO_MUCH");
        pinned.insert(pinned.begin(), peer);
    }
    call.world.notify(call.user, make("updateDialogPinned", {{"pinned", call.has("pinned")},
                                                             {"folder_id", folder != 0 ? Json(folder) : Json()},
                                                             {"peer", dialog_peer(call, peer)}}));
    return true;
}

Json reorder_pinned_dialogs(Call& call) {
    const int32_t folder = call.number("folder_id");
    std::vector<Id> order;
    Json update =
        make("updatePinnedDialogs", {{"folder_id", folder != 0 ? Json(folder) : Json()}, {"order", Json::array()}});
    for (const Json& input : call["order"]) {
        const Id peer = order.emplace_back(call.resolve(input));
        // The whole order is checked before the stored pins are replaced, so a peer from the other
        // folder leaves them as they were.
        if (dialog_with(call, peer).folder != folder)
            refuse("PEER_ID_INVALID");
        update["order"].push_back(dialog_peer(call, peer));
    }
    // One list holds the pins of both folders, so those of the other folder must be carried over
    // or they would be lost. With pins A, B and an archived X, the order B, A for folder 0 gives
    // B, A, X. This has to read the old list before the next line replaces it.
    std::ranges::copy(pinned_in(call.me(), folder == 0 ? archive_folder : 0), std::back_inserter(order));
    call.me().pinned = std::move(order);
    call.world.notify(call.user, std::move(update));
    return true;
}

Json mark_dialog_unread(Call& call) {
    const Id peer = call.resolve(call["peer"]);
    dialog_with(call, peer).unread_mark = call.has("unread");
    call.world.notify(
        call.user, make("updateDialogUnreadMark", {{"unread", call.has("unread")}, {"peer", dialog_peer(call, peer)}}));
    return true;
}

Json edit_peer_folders(Call& call) {
    Json moves = Json::array();
    for (const Json& move : call["folder_peers"]) {
        const int32_t folder = move["folder_id"];
        if (folder != 0 && folder != archive_folder)
            refuse("FOLDER_ID_INVALID");
        const Id peer = call.resolve(move["peer"]);
        dialog_with(call, peer).folder = folder;
        // A move also drops the pin, so a dialog does not arrive pinned in its new folder.
        std::erase(call.me().pinned, peer);
        moves.push_back(make("folderPeer", {{"peer", call.world.peer(peer)}, {"folder_id", folder}}));
    }
    call.world.publish(call.user, make("updateFolderPeers", {{"folder_peers", moves}}));
    return call.updates();
}

Json get_dialog_filters(Call& call) {
    return make("messages.dialogFilters", {{"filters", call.me().filters}});
}

Json update_dialog_filter(Call& call) {
    if (call.number("id") < first_filter_id)
        refuse("FILTER_ID_INVALID");
    // The resolved ids are not used. The calls are made so that a peer which `resolve` refuses
    // ends the request before the filters change.
    for (const char* list : {"pinned_peers", "include_peers", "exclude_peers"}) {
        for (const Json& input : has(call["filter"], list) ? call["filter"][list] : Json::array())
            call.resolve(input);
    }
    auto& filters = call.me().filters.get_ref<Json::array_t&>();
    auto place =
        std::ranges::find_if(filters, [&](const Json& filter) { return filter.value("id", 0) == call.number("id"); });
    // `erase` returns the position after the removed filter, so inserting there puts the new
    // version where the old one stood: replacing 3 in 2, 3, 4 keeps the order. A new filter goes
    // to the end, and a request without a filter only deletes.
    if (place != filters.end())
        place = filters.erase(place);
    if (call.has("filter"))
        filters.insert(place, call["filter"]);
    call.world.notify(call.user, make("updateDialogFilter", {{"id", call["id"]}, {"filter", call["filter"]}}));
    return true;
}

Json reorder_dialog_filters(Call& call) {
    const std::vector<int32_t> order = call["order"];
    // Filters are sorted by their place in `order`. Those it does not name go last in their old
    // order, except id 0, which goes first. With the order 3, 2, the filters 0, 2, 3, 4 get the
    // keys -1, 1, 0, 2 and become 0, 3, 2, 4.
    std::ranges::stable_sort(call.me().filters.get_ref<Json::array_t&>(), {}, [&](const Json& filter) {
        const int32_t id = filter.value("id", 0);
        const auto place = std::ranges::find(order, id);
        return id == 0 && place == order.end() ? -1 : place - order.begin();
    });
    call.world.notify(call.user, make("updateDialogFilterOrder", {{"order", order}}));
    return true;
}

// A null draft stands for a cleared one and is sent as `draftMessageEmpty`; thread 0 means the
// dialog itself and is sent as null.
Json draft_update(const Call& call, Id peer, int32_t thread, const Json& draft) {
    return make("updateDraftMessage", {{"peer", call.world.peer(peer)},
                                       {"top_msg_id", thread != 0 ? Json(thread) : Json()},
                                       {"draft", draft.is_null() ? make("draftMessageEmpty") : draft}});
}

Json save_draft(Call& call) {
    const Id peer = call.peer();
    const int32_t thread = call.has("reply_to") ? call["reply_to"].value("top_msg_id", 0) : 0;
    Json draft;
    // With an empty text the draft stays null, and storing that below clears the old one, even if
    // the request has a `reply_to`.
    if (!call.text("message").empty()) {
        draft = make("draftMessage",
                     {{"message", call["message"]}, {"reply_to", call["reply_to"]}, {"date", call.world.now()}});
        if (call.has("entities"))
            draft["entities"] = content_from(call, call.request.body).value("entities", Json());
    }
    // This has to come before `dialog_with`, which would refuse such a chat instead of answering
    // quietly.
    if (call.world.find_chat(peer) && !call.me().dialogs.contains(peer))
        return true; // a chat that is only being looked at keeps no draft
    Dialog& dialog = dialog_with(call, peer);
    (thread != 0 ? dialog.threads[thread].draft : dialog.draft) = draft;
    call.world.notify(call.user, draft_update(call, peer, thread, draft));
    return true;
}

Json get_all_drafts(Call& call) {
    std::vector<Event> drafts;
    for (const auto& [peer, dialog] : call.me().dialogs) {
        // The dialog's own draft and those of its threads are separate updates, and cleared ones
        // are left out.
        if (!dialog.draft.is_null())
            drafts.push_back({draft_update(call, peer, 0, dialog.draft)});
        for (const auto& [thread, bookmark] : dialog.threads) {
            if (!bookmark.draft.is_null())
                drafts.push_back({draft_update(call, peer, thread, bookmark.draft)});
        }
    }
    return call.updates(std::move(drafts));
}

/// The settings of a chat, of a topic, or of a whole kind of chat.
Json& notify_settings_of(Call& call, const Json& input) {
    // An input without a peer means a whole kind of chat, whose settings are kept in the account
    // under the input's own type name. Reading creates the entry if it is missing, so the
    // reference returned always has something to refer to.
    if (!input.contains("peer"))
        return call.me().settings.emplace(name_of(input), make("peerNotifySettings")).first.value();
    Dialog& dialog = dialog_with(call, call.resolve(input));
    return input.contains("top_msg_id") ? dialog.threads[input["top_msg_id"]].notify_settings : dialog.notify_settings;
}

Json get_notify_settings(Call& call) {
    return notify_settings_of(call, call["peer"]);
}

Json update_notify_settings(Call& call) {
    const Json& input = call["peer"];
    // The assignment goes through the returned reference and replaces the stored object. A field
    // that the request leaves out therefore becomes null and does not keep its earlier value.
    Json& settings = notify_settings_of(call, input) = make("peerNotifySettings");
    for (const char* field : {"show_previews", "silent", "mute_until"})
        settings[field] = call["settings"].value(field, Json());
    settings["other_sound"] = call["settings"].value("sound", Json());

    // The type for the update is the input's name with "inputNotify" cut off and "notify" put in
    // front: `inputNotifyUsers` becomes `notifyUsers`. A name shorter than that prefix would make
    // `substr` throw.
    Json target = make("notify" + std::string(name_of(input).substr(std::string_view("inputNotify").size())));
    if (input.contains("peer"))
        target["peer"] = call.world.peer(call.resolve(input));
    if (input.contains("top_msg_id"))
        target["top_msg_id"] = input["top_msg_id"];
    call.world.notify(call.user, make("updateNotifySettings", {{"peer", target}, {"notify_settings", settings}}));
    return true;
}

/// The chats inside Saved Messages, all in one answer.
Json saved_dialogs(const Call& call, bool with_pinned, bool with_others) {
    const std::vector<Id>& pinned = call.me().pinned_saved;
    const std::set<int32_t>& ids = call.world.history(call.user, call.user);
    std::vector<std::pair<Id, int32_t>> tops;
    std::set<Id> seen;
    // The walk goes from the newest message to the oldest, so the first one met for a source is
    // its top message and later ones are ignored. A message with no source counts under the
    // caller's own id.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        const Id source = call.world.message_at(call.user, call.user, *id).saved_from;
        if (seen.insert(source != 0 ? source : call.user).second)
            tops.emplace_back(source != 0 ? source : call.user, *id);
    }
    // Pinned sources come first in the order of their pins. The rest share the end position as
    // their key, and the stable sort keeps them newest first: with C pinned, A, C, B becomes C, A,
    // B. A pinned source without messages does not appear.
    std::ranges::stable_sort(tops, {}, [&](const auto& top) { return std::ranges::find(pinned, top.first); });

    Json answer = make("messages.savedDialogs");
    for (const auto& [peer, id] : tops) {
        const bool is_pinned = std::ranges::count(pinned, peer) != 0;
        if (is_pinned ? !with_pinned : !with_others)
            continue;
        answer["dialogs"].push_back(
            make("savedDialog", {{"pinned", is_pinned}, {"peer", call.world.peer(peer)}, {"top_message", id}}));
        answer["messages"].push_back(call.view().message(call.world.message_at(call.user, call.user, id)));
    }
    return call.view().with_peers(std::move(answer));
}

Json get_saved_dialogs(Call& call) {
    return saved_dialogs(call, !call.has("exclude_pinned"), true);
}

Json get_pinned_saved_dialogs(Call& call) {
    return saved_dialogs(call, true, false);
}

Json toggle_saved_dialog_pin(Call& call) {
    const Id peer = call.resolve(call["peer"]);
    std::vector<Id>& pinned = call.me().pinned_saved;
    // Taken out before it is put in front, so pinning again only moves the peer. Unlike the main
    // list, this one has no limit and needs no dialog.
    std::erase(pinned, peer);
    if (call.has("pinned"))
        pinned.insert(pinned.begin(), peer);
    call.world.notify(call.user, make("updateSavedDialogPinned",
                                      {{"pinned", call.has("pinned")}, {"peer", dialog_peer(call, peer)}}));
    return true;
}

Json reorder_pinned_saved_dialogs(Call& call) {
    std::vector<Id> order;
    for (const Json& input : call["order"])
        order.push_back(call.resolve(input));
    // The new order replaces the whole list, so a pin that the request leaves out is removed.
    call.me().pinned_saved = std::move(order);
    call.world.notify(call.user, make("updatePinnedSavedDialogs"));
    return true;
}

constexpr Method methods[] = {
    {"messages.getDialogs", get_dialogs},
    {"messages.getPeerDialogs", get_peer_dialogs},
    {"messages.toggleDialogPin", toggle_dialog_pin},
    {"messages.reorderPinnedDialogs", reorder_pinned_dialogs},
    {"messages.markDialogUnread", mark_dialog_unread},
    {"folders.editPeerFolders", edit_peer_folders},
    {"messages.getDialogFilters", get_dialog_filters},
    {"messages.updateDialogFilter", update_dialog_filter},
    {"messages.updateDialogFiltersOrder", reorder_dialog_filters},
    {"messages.saveDraft", save_draft},
    {"messages.getAllDrafts", get_all_drafts},
    {"account.getNotifySettings", get_notify_settings},
    {"account.updateNotifySettings", update_notify_settings},
    {"messages.getSavedDialogs", get_saved_dialogs},
    {"messages.getPinnedSavedDialogs", get_pinned_saved_dialogs},
    {"messages.toggleSavedDialogPin", toggle_saved_dialog_pin},
    {"messages.reorderPinnedSavedDialogs", reorder_pinned_saved_dialogs},
};

} // namespace

Methods dialog_methods() {
    return methods;
}

} // namespace localdc
