/*
 * Turns a poll into a sealed image and back, and remembers which poll the file on disk holds.
 * Keeping a poll writes the file and then notes its random id; the answer to the send deletes the
 * file only when the ids match. After a restart the id comes back from the decoded file, so that
 * the repeated send can end in the same way. Encoder and decoder walk the same untagged fields, so
 * their order and widths must change together.
 */
#include "worker/outbox/kept_poll.h"

#include "crypto/guarded_file.h"
#include "crypto/master_key.h"
#include "worker/outbox/sealed_image.h"

#include <algorithm>

// The file: "CVPL", the version, three spare bytes, and a sealed blob in little-endian order: peer kind and id, thread,
// reply, silent, schedule date, random id, the poll's flags, period, date and correct mask, then its texts, each as a
// length and UTF-8: question, the count and the answers, explanation, the count and the countries, message.

namespace {

constexpr std::string_view magic = "CVPL";
constexpr uint8_t version = 1;
constexpr size_t file_size_max = 64 << 10;
constexpr size_t longest_text = 8192;
constexpr uint32_t most_items = 16;

void append_text(Bytes& plain, std::string_view text) {
    append_le(plain, static_cast<uint32_t>(text.size()));
    append(plain, bytes_of(text));
}

// Two answers "Ja" and "Nein" take 18 bytes: 4 for the count, 4 + 2 for the first and 4 + 4 for
// the second.
void append_texts(Bytes& plain, const std::vector<std::string>& texts) {
    append_le(plain, static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts)
        append_text(plain, text);
}

bool read_text(ByteReader& reader, std::string& text) {
    const auto size = reader.le<uint32_t>();
    if (!reader.ok() || size > longest_text)
        return false;
    const ByteView bytes = reader.take(size);
    if (!reader.ok() || bytes.size() != size)
        return false;
    text = std::string(text_of(bytes));
    return true;
}

bool read_texts(ByteReader& reader, std::vector<std::string>& texts) {
    const auto count = reader.le<uint32_t>();
    // The count is checked before the resize, so that a damaged one cannot ask for a huge vector.
    if (!reader.ok() || count > most_items)
        return false;
    texts.resize(count);
    return std::ranges::all_of(texts, [&](std::string& text) { return read_text(reader, text); });
}

} // namespace

std::optional<Bytes> kept_poll_encode(const KeptPoll& kept) {
    Bytes plain;
    append_le(plain, static_cast<uint8_t>(kept.peer.kind));
    append_le(plain, kept.peer.id);
    append_le(plain, kept.thread_id);
    append_le(plain, kept.reply_to);
    append_le(plain, static_cast<uint8_t>(kept.silent));
    append_le(plain, kept.schedule_date);
    const OutgoingPoll& poll = kept.poll;
    append_le(plain, poll.random_id);
    append_le(plain, poll.flags);
    append_le(plain, poll.close_period);
    append_le(plain, poll.close_date);
    append_le(plain, poll.correct_mask);
    append_text(plain, poll.question);
    append_texts(plain, poll.answers);
    append_text(plain, poll.solution);
    append_texts(plain, poll.countries);
    append_text(plain, poll.message);
    return sealed_image_make(magic, version, plain);
}

std::optional<KeptPoll> kept_poll_decode(ByteView image) {
    const std::optional<OpenedImage> opened = sealed_image_open(image, magic, version, version);
    if (!opened)
        return std::nullopt;
    ByteReader reader(opened->plain);
    KeptPoll kept;
    kept.peer.kind = static_cast<PeerKind>(reader.le<uint8_t>());
    kept.peer.id = reader.le<uint64_t>();
    kept.thread_id = reader.le<int32_t>();
    kept.reply_to = reader.le<int32_t>();
    kept.silent = reader.le<uint8_t>() != 0;
    kept.schedule_date = reader.le<uint32_t>();
    OutgoingPoll& poll = kept.poll;
    poll.random_id = reader.le<uint64_t>();
    poll.flags = reader.le<uint32_t>();
    poll.close_period = reader.le<int32_t>();
    poll.close_date = reader.le<int32_t>();
    poll.correct_mask = reader.le<uint32_t>();
    // The fixed fields above are read unchecked; a blob that ends early shows here. The texts must
    // be read in this order, and the first failure stops the rest. A random id of 0 is turned away
    // because `kept_id` uses 0 for none.
    if (!read_text(reader, poll.question) || !read_texts(reader, poll.answers) || !read_text(reader, poll.solution)
        || !read_texts(reader, poll.countries) || !read_text(reader, poll.message) || !reader.ok()
        || poll.random_id == 0)
        return std::nullopt;
    return kept;
}

namespace {

// Each thread has its own, so keeping and letting go must happen on the same thread.
thread_local uint64_t kept_id = 0; ///< The random id of the poll on disk; 0 for none.

} // namespace

bool wk_poll_keep(const KeptPoll& kept) {
    const std::optional<Bytes> image = kept_poll_encode(kept);
    if (!image || !guarded_file_write(kept_poll_file, *image))
        return false;
    // Set only after the write: when poll 9 fails to replace poll 7, the id stays 7 and an answer
    // to 9 deletes nothing.
    kept_id = kept.poll.random_id;
    return true;
}

void wk_poll_let_go(uint64_t random_id) {
    // With poll 6 kept over poll 5, a late answer to 5 leaves the file alone.
    if (kept_id == 0 || kept_id != random_id)
        return;
    kept_id = 0;
    guarded_file_delete(kept_poll_file, true);
}

std::optional<KeptPoll> wk_poll_left_over() {
    // Asked before the read, since an image that does not decode is judged damaged.
    if (!store_key_loaded())
        return std::nullopt;
    std::optional<KeptPoll> found;
    bool set_aside = false;
    guarded_file_read(
        kept_poll_file, file_size_max,
        [&](ByteView image) {
            found = kept_poll_decode(image);
            return found ? FileVerdict::usable : FileVerdict::damaged;
        },
        [](ByteView image) { return kept_poll_decode(image).has_value(); }, &set_aside);
    if (found)
        kept_id = found->poll.random_id;
    return found;
}

void wk_poll_forget() {
    kept_id = 0;
}

void wk_poll_forget_account() {
    kept_id = 0;
    // Deletes whatever `kept_id` held, as a file can be there while the id is 0.
    guarded_file_delete(kept_poll_file);
}
