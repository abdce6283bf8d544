#include "worker/login/cloud_password.h"
#include "worker/login/login.h"
#include "worker/peers/peers.h"
#include "worker/registry.h"
#include "worker/session/local_pin.h"
#include "worker/session/presence.h"
#include "worker/session/session.h"

void register_all_domains(WorkerRegistry& registry) {
    register_session(registry);
    register_local_pin(registry);
    register_logout(registry);
    register_presence(registry);
    register_login(registry);
    register_cloud_password(registry);
    register_peers(registry);
}
