#pragma once

// The pictures of waiting photos and GIFs. Until the service has one, its message shows the user's own picture,
// made from the outbox's copy as it will be sent: upright and no larger than the photo that goes. It lies in the
// photo cache like a downloaded picture (sealed under a passcode), or in memory while the disk cannot take it, and
// the GUI draws it under a key of its own like any other photo.

#include "worker/protocol/keys.h"

#include <optional>
#include <string>

struct OutboxDocument;
struct OutboxFile;

/// The key under which the GUI has the file's picture; made at the first call, and told to the GUI at every call so
/// that a picture that went from the cache meanwhile is made again. Nothing when the picture cannot be read.
/// `side` is the longer side that it is scaled to at most.
std::optional<PictureKey> wk_pending_picture(const OutboxFile& file, int side);

/// Deletes the picture of a file whose message the service has now, or that the user deleted.
void wk_drop_pending_picture(const OutboxFile& file);

/// Where the file's picture is kept: in the photo cache, or in memory.
std::string wk_pending_picture_path(const OutboxFile& file, bool in_memory);

/// The key under which the GUI has the picture of a waiting sticker or GIF: a GIF's still under the key of the sent
/// GIF's, a sticker under its picker picture's, which its sent message does not share. Where the photo cache holds
/// the sent message's picture or the one that the picker showed, in that order, the GUI is told of it at once, so that
/// it shows while the service is away and after a restart; else it is fetched as any other picture once connected.
PictureKey wk_pending_document_picture(const OutboxDocument& document);
