#pragma once

// The files of messages. They are downloaded one at a time, in slices between commands.

#include "tl/document.h"
#include "worker/protocol/keys.h"

#include <optional>
#include <string_view>

struct CVChatMsg;
class WorkerRegistry;

/// Keeps the file of a message that `has_document` for WCMD_DOWNLOAD_FILE, and gives the record its `doc_key`,
/// `doc_state` and `doc_progress`.
void wk_file_note_document(CVChatMsg& record, const TlMessage& message);

/// A file that the user sent from where it lies. When the service's message for it comes, with the same name and
/// size, that file is recorded as the message's document, so the sender's own file counts as on disk.
void worker_note_sent_file(std::string_view path);

/// The id, access hash and file reference of a file that is still kept.
std::optional<TlDocumentRef> wk_file_find_document(DocumentKey key);

/// Deletes what is kept of the chats: the pictures (those kept in memory too), their pixel files and the voice
/// messages. So go those written in plain form when a passcode is first set (they are fetched again, sealed, when they
/// are shown), and all of them at log out.
void worker_purge_plain_chat_files();

void register_downloads(WorkerRegistry& registry);
