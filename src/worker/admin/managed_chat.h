#pragma once

// What the handlers of this folder share.

#include "worker/protocol/administration.h"
#include "worker/request.h"
#include "worker/text/formats.h"

/// The chat or user that a command is about.
struct ManagedChat {
    DialogIndex dialog = no_dialog;
    RawInputPeer peer;

    /// As `request_peer`.
    static std::optional<ManagedChat> of(DialogIndex dialog);

    PeerRef ref() const { return worker_dialog(dialog)->peer; }
    /// A copy, which outlasts service calls; empty when the chat is not known.
    TlChat record() const;
    void change_record(const std::function<void(TlChat&)>& change) const;

    /// Converts a basic group, and stands for the supergroup from then on.
    ApiStatus become_supergroup();
};

/// Changes the chat list's record of a chat, if there is one, and the copy that the last updates left.
void wk_chat_change_record(PeerRef peer, const std::function<void(TlChat&)>& change);

/// Posts the users of `missing_invitees()`, and empties that list.
void wk_chat_invite_restricted(DialogIndex dialog);
bool is_privacy_refusal(const ApiStatus& status);

/// Performs `ProfileAction::edit_chat`.
ApiStatus wk_chat_edit_settings(ManagedChat& chat, std::string_view text);

// These take a number off the front of a command's text.

inline int32_t next_number(std::string_view& text) {
    return static_cast<int32_t>(worker_parse_i64(text));
}

inline uint64_t next_id(std::string_view& text) {
    return static_cast<uint64_t>(worker_parse_i64(text));
}

/// What is left of a command's text after its numbers.
std::string_view without_leading_blanks(std::string_view text);
std::vector<std::string_view> words_of(std::string_view text);
