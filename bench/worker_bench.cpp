// The worker's own processor time, so that the local service's share does not count.

#include "api/downloads.h"
#include "crypto/aes_ige.h"
#include "crypto/sha256.h"
#include "figures.h"
#include "localdc/seed/seed.h"
#include "scratch_profile.h"
#include "support/worker/worker_test.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/sending.h"

#include <ctime>

namespace {

constexpr int runs = 3;
constexpr int download_runs = 15;
constexpr size_t file_size = 32 << 20;

class Session : public WorkerTest {
public:
    explicit Session(int chats = 0) : WorkerTest({.population = localdc::Population::seeded, .chats = chats}) {
        log_in();
    }

    double seconds_per_chat() {
        int chats = 0;
        const double start = worker_seconds();
        for (int page = 1; page > 0; chats += page) {
            send(WCMD_MORE_DIALOGS);
            page = await(WEVT_DIALOGS_MORE).a;
            forget_events();
        }
        return (worker_seconds() - start) / chats;
    }

    /// The worker's processor time for a file of `file_size` random bytes, from the command to the file stored.
    double download_seconds() {
        {
            const auto world = server.world();
            std::string bytes(file_size, '\0');
            VERIFY(cv_random({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()}), "There are no random bytes");
            const localdc::Id file = world->add_document(bytes, "application/octet-stream", localdc::Json::array());
            world->send_media(localdc::second_account.id, localdc::first_account.id, world->media_of(file));
        }
        server.faults()->gzip_threshold = SIZE_MAX;
        const DocumentKey key = await(WEVT_HISTORY_MSG).record<CVChatMsg>().doc_key;
        const double start = worker_seconds();
        send(WCMD_DOWNLOAD_FILE, key);
        await(WEVT_DOWNLOAD_DONE, [](const Event& event) { return event.b == transfer_done; });
        return worker_seconds() - start;
    }

    /// What a download of the same size cannot do without: each part decrypted in place and hashed to check it. On
    /// the worker's thread and by its clock, as the download is measured.
    double cipher_seconds() {
        double seconds = 0;
        in_worker([&] {
            Bytes part(download_part_size_max);
            const IgeKey ige;
            const double start = thread_seconds();
            for (size_t done = 0; done < file_size; done += part.size()) {
                ige.decrypt(part);
                crypto_sha256(part);
            }
            seconds = thread_seconds() - start;
        });
        return seconds;
    }

private:
    void TestBody() override {}

    static double thread_seconds() {
        timespec used{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
    }

    double worker_seconds() {
        double seconds = 0;
        in_worker([&] { seconds = thread_seconds(); });
        return seconds;
    }
};

template <typename Measure>
double least_of(Measure measure) {
    double least = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        const ScratchProfile profile; // or a later run would find the file downloaded
        least = std::min(least, measure());
    }
    return least;
}

/// The cipher alone against the download: the best of several of each, taken in turns so that both meet the same
/// load on the machine. Single runs of either vary by up to a fifth, the cipher alone as much as the download, as the
/// pace of the machine changes from one moment to the next: the best of fifteen is steadier than that of seven. The
/// service's thread, which encrypts the next part while the worker decrypts one, does not slow the worker's cipher:
/// timed within downloads, the decrypting and hashing of the parts took a few hundredths more than the cipher alone,
/// as much when the service ran on the worker's processor, so that the two never ran at once, as when it ran on
/// another. So the cipher is taken alone. Each download has a fresh profile, whose files go with it: pages that earlier
/// downloads left to be written would make the later ones slower. What a download spends beyond the cipher is nearly
/// all the kernel's: each part is copied once out of the socket into the receive buffer, where it is decrypted and
/// hashed, and once from there into the page cache, and each request passes the loopback. The worker's own instructions
/// beyond the cipher's are a few in a thousand, so the figure stays below 1 by what the kernel takes to receive and
/// store the file, however lean the worker is. Nearly all of that goes by the byte: the copy out of the socket, and
/// the page cache's pages, each zeroed, copied into and given its block buffers. Writing four parts at once, asking
/// two parts ahead and a larger receive buffer did not lower it; and as the copies wait on memory, which other work on
/// the machine shares, where the cipher does not, a busy machine lowers the figure.
double download_vs_cipher() {
    double best_cipher = std::numeric_limits<double>::max();
    double best_download = std::numeric_limits<double>::max();
    for (int run = 0; run < download_runs; ++run) {
        const ScratchProfile profile;
        Session session;
        best_download = std::min(best_download, session.download_seconds());
        best_cipher = std::min(best_cipher, session.cipher_seconds());
    }
    return best_cipher / best_download;
}

} // namespace

int main() {
    const double few = least_of([] { return Session(500).seconds_per_chat(); });
    const double many = least_of([] { return Session(5000).seconds_per_chat(); });
    print_figure("dialogs_growth", many / few);
    print_figure("download_vs_cipher", download_vs_cipher());
}
