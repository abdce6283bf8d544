#include "worker/actions/actions.h"
#include "worker/history/history.h"
#include "worker/history/threads.h"
#include "worker/info/chat_info.h"
#include "worker/lists/message_lists.h"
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
    register_file_sending(registry);
    register_media_sending(registry);
    register_forwarding(registry);
    register_polls(registry);
    register_chat_actions(registry);
    register_reactions(registry);
    register_moderation(registry);
    register_bots(registry);
    register_pinned_messages(registry);
    register_scheduled_messages(registry);
    register_welcome_messages(registry);
    register_shared_media(registry);
    register_chat_search(registry);
    register_chat_info(registry);
    register_script_requests(registry);
}
