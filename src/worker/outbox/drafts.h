#pragma once

// Drafts that the service does not have yet, such as those written offline. They are kept sealed in a file, as the
// outbox is, go to the service as soon as a session is up, and are given back to the GUI after a restart.

#include "core/time.h"
#include "tl/peer.h"
#include "worker/protocol/keys.h"

#include <optional>
#include <string>
#include <string_view>

class WorkerRegistry;

inline constexpr std::string_view drafts_file = "drafts.bin";

/// Whether the command that saves a draft is being carried out, or waits behind a call and sends it when its turn
/// comes: until then, the draft is kept on disk alone.
enum class DraftTurn { now, held };

/// Keeps the draft of a chat, with its markup, until the service has it; an empty one too, as it clears the service's.
/// Gives the date that it is kept with, which is its date at the service too; 0 for a chat that is not known.
UnixTime wk_draft_keep(DialogIndex dialog, std::string_view markup, DraftTurn turn = DraftTurn::now);

/// The kept draft went out in a request that nobody waits for, as `msg_id`: it is kept until that is answered, and
/// sent once more should the session end before.
void wk_draft_posted(DialogIndex dialog, std::string_view markup, uint64_t msg_id);

/// The service has the draft, or has refused it: it is not kept any longer, unless a newer one took its place.
void wk_draft_delivered(DialogIndex dialog, std::string_view markup);

/// The user sends a message to the chat, which is to end its draft. Until the outbox has kept the message, the kept
/// draft stays on disk marked as ending, so that a kill in between leaves the draft or the message, and never both as
/// unsent: a start that finds the mark and the message in the outbox lets the draft go, and one that finds the mark
/// alone keeps the draft.
void wk_draft_send_begins(DialogIndex dialog);

/// The outbox could not take the message: the draft is the chat's as before.
void wk_draft_send_not_kept(DialogIndex dialog);

/// The outbox has kept the message that the user sent to the chat, which ends its draft at the service: the kept
/// draft is let go, and a held command that saves it sends nothing when its turn comes.
void wk_draft_ended_by_send(DialogIndex dialog);

/// Whether the held command that saves `markup` as the chat's draft came before a send of the chat: the draft is over.
bool wk_draft_replaced(DialogIndex dialog, std::string_view markup);

/// The service says that the chat's draft is `text` (UTF-8). True when that is a save of this program's that the user's
/// later word had overtaken, and that the service took late: the update is not shown, and the user's word goes again.
bool wk_draft_taken_late(const PeerEntry& peer, int32_t thread_id, std::string_view text);

/// The start of a chat's draft as its row shows it: UTF-8, as the service gives it.
struct RowDraft {
    std::string text; ///< Empty for a draft that was cleared.
    UnixTime date = 0;
};

/// The draft kept for the chat, which its row shows in place of the service's until the service has it or a send
/// ends it; none when nothing is kept, or when the service's is newer.
std::optional<RowDraft> wk_draft_for_row(DialogIndex dialog);

void register_drafts(WorkerRegistry& registry);
