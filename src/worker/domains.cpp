#include "worker/history/history.h"
#include "worker/history/threads.h"
#include "worker/login/cloud_password.h"
#include "worker/login/login.h"
#include "worker/peers/peers.h"
#include "worker/registry.h"
#include "worker/sending/sending.h"
#include "worker/session/local_pin.h"
#include "worker/session/presence.h"
#include "worker/session/session.h"
#include "worker/text/previews.h"

void register_all_domains(WorkerRegistry& registry) {
    register_session(registry);
    register_local_pin(registry);
    register_logout(registry);
    register_presence(registry);
    register_login(registry);
    register_cloud_password(registry);
    register_peers(registry);
    register_previews(registry);
    register_threads(registry);
    register_history(registry);
    register_reading(registry);
    register_text_sending(registry);
}
