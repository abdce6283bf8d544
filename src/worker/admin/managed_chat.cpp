/*
 * Gives the admin handlers a chat as a dialog together with its input peer, and the helpers for
 * changing chat records and splitting command text.
 */
#include "worker/admin/managed_chat.h"

#include "base/ascii.h"
#include "worker/dialogs/opening.h"

std::optional<ManagedChat> ManagedChat::of(DialogIndex dialog) {
    const auto peer = request_peer(dialog);
    return peer ? std::optional(ManagedChat{dialog, *peer}) : std::nullopt;
}

TlChat ManagedChat::record() const {
    const TlChat* chat = wk_peer_find_chat(ref());
    return chat ? *chat : TlChat{};
}

void ManagedChat::change_record(const std::function<void(TlChat&)>& change) const {
    wk_chat_change_record(ref(), change);
}

ApiStatus ManagedChat::become_supergroup() {
    if (!peer.is_chat())
        return API_OK;
    const ApiValue<RawInputPeer> supergroup = wk_chat_migrate(dialog);
    // `dialog` stays as it was and `peer` now names the supergroup, so callers must read `peer`
    // again after this call. On failure it is unchanged.
    if (supergroup.ok())
        peer = supergroup.value;
    return supergroup;
}

void wk_chat_change_record(PeerRef peer, const std::function<void(TlChat&)>& change) {
    if (TlChat* chat = worker_find_dialog_chat(peer)) {
        change(*chat);
        wk_chat_refresh_last_answer(*chat);
    }
}

bool is_privacy_refusal(const ApiStatus& status) {
    return contains(status.error, "USER_PRIVACY_RESTRICTED");
}

std::string_view without_leading_blanks(std::string_view text) {
    // For a text of blanks alone the search gives npos, which substr would throw on; the minimum
    // turns it into the end and so an empty view.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words = split(text, ' ');
    // Blanks in a row, or at either end, leave empty pieces.
    std::erase(words, "");
    return words;
}
