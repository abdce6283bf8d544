#pragma once

// The files of messages. They are downloaded one at a time, in slices between commands.

struct CVChatMsg;
struct TlMessage;
class WorkerRegistry;

/// Keeps the file of a message that `has_document` for WCMD_DOWNLOAD_FILE, and gives the record its `doc_key`,
/// `doc_state` and `doc_progress`.
void wk_file_note_document(CVChatMsg& record, const TlMessage& message);

void register_downloads(WorkerRegistry& registry);
