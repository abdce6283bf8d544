#pragma once

// Following invite links.

#include "worker/files/image_jobs.h"

class WorkerRegistry;

enum class InviteCheck { by_link, by_join_attempt };

/// Posts what the invite leads to, or opens the chat when the account is in it or may look inside.
void wk_chat_check_invite(std::string_view hash, InviteCheck reason);

/// The hash of the invite through which this chat is being previewed, and by which alone it can be joined.
std::optional<std::string> wk_chat_preview_invite(uint64_t chat_id);

/// The photo of the last invite that had one, if this is its key.
const ImageJob* wk_chat_invite_photo(PeerKey key);

void register_invites(WorkerRegistry& registry);
