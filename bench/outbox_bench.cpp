// How soon a message written while the service was down reaches it once the service is back: the reconnect's back-off
// and the outbox's sending, on the real clock.

#include "figures.h"
#include "localdc/world/world.h"
#include "support/worker/worker_test.h"

#include <thread>

namespace {

constexpr int runs = 4;

class Offline : public WorkerTest {
public:
    Offline() {
        server.world()->send_text(localdc::second_account.id, localdc::first_account.id, "Are you there?");
        log_in();
        chat = dialog_of(localdc::second_account.id);
        forget_events();
    }

    /// The service is down for `outage`, as while it restarts, and a message is written meanwhile.
    double reconnect_ms(std::chrono::milliseconds outage) {
        server.faults()->refuse_connections = true;
        server.drop_connections();
        await(WEVT_CONNECTION, [](const Event& event) { return event.a == 0; });
        send(WCMD_SEND_MESSAGE, chat, 0, "Written while it was down");
        await(WEVT_OUTBOX_MESSAGE);
        std::this_thread::sleep_for(outage);

        server.faults()->refuse_connections = false;
        const double seconds = seconds_of([&] { await(WEVT_OUTBOX_SENT); });
        return seconds * 1000;
    }

private:
    void TestBody() override {}

    DialogIndex chat = no_dialog;
};

} // namespace

int main() {
    double total = 0;
    for (int run = 0; run < runs; ++run)
        total += Offline().reconnect_ms(std::chrono::milliseconds(500 + 1000 * run));
    print_figure("reconnect_ms", total / runs);
}
