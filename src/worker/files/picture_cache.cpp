#include "worker/files/picture_cache.h"

#include "api/downloads.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "picture/cache_folders.h"
#include "picture/memory_pictures.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "worker/dialogs/invites.h"
#include "worker/files/image_jobs.h"
#include "worker/files/locations.h"
#include "worker/files/media_connection.h"
#include "worker/protocol/records/storage.h"
#include "worker/protocol/sending.h"
#include "worker/request.h"

#include <algorithm>
#include <deque>

namespace {

constexpr size_t most_queued = 128;
constexpr size_t largest_picture = 512 * 1024;
/// Pictures held in memory that wait for the disk; more than memory holds of small ones.
constexpr size_t most_held = 1024;

struct PictureKind {
    std::string_view folder;
    std::string_view log_name;
    WorkerCode answer;
    bool is_private; ///< Sealed while a passcode is set.
};

constexpr PictureKind avatar{avatars_folder, "avatar", WEVT_AVATAR_READY, true};
constexpr PictureKind photo{photos_folder, "foto", WEVT_PHOTO_READY, true};

struct FetchJob {
    const PictureKind* kind;
    uint32_t key;
    PictureSource source;

    std::string path() const { return AddPart(kind->folder, file_name()); }
    /// What a picture that the disk could not take is held as for the run, in memory.
    std::string memory_path() const { return AddPart(AddPart(memory_pictures_volume, kind->folder), file_name()); }

    std::string file_name() const { return format_text("%016llx%s.jpg", source.name, source.is_thumbnail ? "t" : ""); }

    void answer(FetchResult result, std::string_view where = {}) const {
        const std::string cached = where.empty() ? path() : std::string(where);
        worker_post_event(kind->answer,
                          {.a = key, .rc = result, .text = result == FetchResult::cached ? cached : std::string()});
    }
};

using FetchQueue = std::deque<FetchJob>;

thread_local FetchQueue queue;
/// A spell of full disk is told once: from its first failure until the disk has room again (`tell_pictures`).
thread_local bool full_disk_told = false;
/// The pictures held in memory that the disk is to take once it has room, oldest first. One that memory let go of
/// meanwhile is forgotten when the disk is tried.
thread_local std::deque<FetchJob> held_in_memory;

template <typename Record>
std::optional<PictureSource> avatar_of(const Record& owner, PeerRef peer) {
    if (!owner.has_photo || (peer.kind != PeerKind::chat && !owner.has_access_hash))
        return std::nullopt;
    const RawInputPeer input = RawInputPeer::of(peer, owner.access_hash);
    return PictureSource{owner.photo_dc_id, wk_peer_photo_location(input, owner.photo_id), owner.photo_id};
}

const TlUser* find_user(PeerKey key, const auto& users) {
    for (const TlUser& user : users) {
        if (peer_key_of(PeerKind::user, static_cast<int64_t>(user.id)) == key)
            return &user;
    }
    return nullptr;
}

const TlChat* find_chat(PeerKey key, const auto& chats) {
    for (const TlChat& chat : chats) {
        if (peer_key_of(chat.kind, static_cast<int64_t>(chat.id)) == key)
            return &chat;
    }
    return nullptr;
}

std::optional<PictureSource> find_avatar(PeerKey key) {
    const MtpConnection& connection = main_connection();
    for (const TlUser* user : {find_user(key, connection.users), find_user(key, connection.members),
                               find_user(key, connection.peer_cache.users)}) {
        if (user)
            return avatar_of(*user, user_ref(user->id));
    }
    if (const ImageJob* invite_photo = wk_chat_invite_photo(key))
        return wk_file_picture_source(*invite_photo);

    // A community is no peer, but its picture is asked for as that of a channel.
    for (const TlChat* chat : {find_chat(key, connection.chats), find_chat(key, connection.peer_cache.chats),
                               wk_chat_find_channel_by_key(key)}) {
        if (chat)
            return avatar_of(*chat, chat->kind == PeerKind::chat ? peer_of(*chat) : channel_ref(chat->id));
    }
    return std::nullopt;
}

void worker_avatar_cache(const PictureKind& kind, uint32_t key) {
    std::optional<PictureSource> source;
    if (worker_connected() && key != 0)
        source = &kind == &photo ? wk_file_find_picture(key) : find_avatar(key);
    FetchJob job{&kind, key, source.value_or(PictureSource{})};
    if (!source)
        return job.answer(FetchResult::unavailable);
    if (file_exists(job.path()))
        return job.answer(FetchResult::cached);
    if (img_memory_holds(job.memory_path()))
        return job.answer(FetchResult::cached, job.memory_path());

    const auto is_same = [&](const FetchJob& queued) { return queued.kind == &kind && queued.key == key; };
    if (std::any_of(queue.begin(), queue.end(), is_same))
        return;
    if (queue.size() >= most_queued)
        return job.answer(FetchResult::failed);
    queue.push_back(std::move(job));
}

/// The GUI may look into the folder at any moment, so the file gets its name only when it is whole. Gives why it
/// could not be written, or `none`.
IoError store_as(ByteView contents, std::string_view path) {
    const std::string partial = std::string(path) + ".part";
    if (CreateDir(PathPart(path)) && write_file(partial, contents) && replace_file(partial, path))
        return IoError::none;
    const IoError error = IoErr();
    DeleteFile(partial);
    return error == IoError::none ? IoError::other : error;
}

/// The first failure of a spell is told, and the others are only reported. A small picture that fits into the room
/// that the last failure freed says nothing of the disk, so a spell ends only once a write succeeds while memory holds
/// none of the pictures that the disk refused: once the keep-alive tick has written them all, or, if memory could not
/// hold them, with the next picture written.
void tell_pictures(bool saved, IoError error = IoError::none) {
    if (saved && !held_in_memory.empty())
        return;
    if (std::exchange(full_disk_told, !saved) == !saved)
        return;
    worker_post_event(WEVT_STORAGE,
                      {.a = to_underlying(saved ? StorageNotice::pictures_saved : StorageNotice::pictures_not_saved),
                       .b = static_cast<int32_t>(error)});
}

/// Where the picture is now, or nothing. One that the disk cannot take is held in memory, and the disk is tried again
/// for the next picture and at each keep-alive tick.
std::optional<std::string> store(const FetchJob& job, const Bytes& picture) {
    const std::optional<Bytes> contents = job.kind->is_private && store_seal_enabled() ? store_seal(picture) : picture;
    if (!contents)
        return std::nullopt;
    const IoError error = store_as(*contents, job.path());
    if (error == IoError::none) {
        tell_pictures(true);
        return job.path();
    }
    worker_report("warn: %s nicht gesichert", job.kind->log_name);
    tell_pictures(false, error);
    if (!img_memory_keep(job.memory_path(), *contents))
        return std::nullopt;
    const auto is_same = [&](const FetchJob& held) { return held.memory_path() == job.memory_path(); };
    if (std::ranges::none_of(held_in_memory, is_same)) {
        if (held_in_memory.size() >= most_held)
            held_in_memory.pop_front();
        held_in_memory.push_back(job);
    }
    return job.memory_path();
}

/// Once the disk has room again, what memory holds goes there, and the GUI takes each picture from its file: as
/// the outbox and the drafts, at the keep-alive tick.
void keep_held_pictures() {
    bool written = false;
    while (!held_in_memory.empty()) {
        const FetchJob& job = held_in_memory.front();
        const std::optional<Bytes> contents = img_memory_read(job.memory_path());
        if (contents) {
            if (const IoError error = store_as(*contents, job.path()); error != IoError::none)
                return tell_pictures(false, error);
            img_memory_drop(job.memory_path());
            written = true;
            job.answer(FetchResult::cached);
        }
        held_in_memory.pop_front();
    }
    if (written)
        tell_pictures(true);
}

void worker_fetch_avatar_slice() {
    FetchJob job = std::move(queue.front());
    queue.pop_front();

    ApiValue<Bytes> picture = worker_dc_get_file<Bytes>(job.source.dc, [&](MtpConnection& connection) {
        return api_upload_get_file(connection, job.source.location, largest_picture);
    });
    std::optional<std::string> stored;
    if (picture.ok() && !(stored = store(job, picture.value)))
        picture = file_write_failed;
    if (!picture.ok())
        worker_report_file_failure(job.kind->log_name, job.source.dc, picture);
    job.answer(picture.ok() ? FetchResult::cached : FetchResult::failed, stored.value_or(std::string()));
}

/// What was held in memory goes with the run and with the account.
void drop_memory_copies() {
    img_memory_drop_all();
    held_in_memory.clear();
}

void drop_queued() {
    for (const FetchJob& job : std::exchange(queue, {}))
        job.answer(FetchResult::unavailable);
}

} // namespace

void register_picture_cache(WorkerRegistry& registry) {
    registry.on_command(WCMD_FETCH_AVATAR, [](WorkerMsg& command) { worker_avatar_cache(avatar, command.a); });
    registry.on_command(WCMD_FETCH_PHOTO, [](WorkerMsg& command) { worker_avatar_cache(photo, command.a); });
    registry.picture_fetches = {[] { return !queue.empty(); }, worker_fetch_avatar_slice, drop_queued};
    registry.on_logged_out.add(drop_queued);
    registry.on_logged_out.add(drop_memory_copies);
    registry.on_quit.add(drop_memory_copies);
    registry.on_tick_begin.add(keep_held_pictures);
}

void worker_drop_memory_pictures() {
    drop_memory_copies();
}
