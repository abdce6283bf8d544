/*
 * Connects the worker's domains to one registry, by calling each domain's register function in
 * turn with the same reference. The functions for the dialog settings and the uncertain chats only
 * add handlers and hooks, which the registry runs later; they send nothing to the service
 * themselves. There are more calls than headers, so one header may declare several register
 * functions.
 */
#include "worker/account/account.h"
#include "worker/actions/actions.h"
#include "worker/admin/admin.h"
#include "worker/admin_log/admin_log.h"
#include "worker/appearance/appearance.h"
#include "worker/appearance/emoji_documents.h"
#include "worker/contacts/contacts.h"
#include "worker/dialogs/chat_list.h"
#include "worker/dialogs/deleting.h"
#include "worker/dialogs/folders.h"
#include "worker/dialogs/invites.h"
#include "worker/dialogs/opening.h"
#include "worker/dialogs/settings.h"
#include "worker/dialogs/uncertain.h"
#include "worker/files/downloads.h"
#include "worker/files/media_connection.h"
#include "worker/files/picture_cache.h"
#include "worker/history/history.h"
#include "worker/history/threads.h"
#include "worker/info/chat_info.h"
#include "worker/lists/message_lists.h"
#include "worker/login/cloud_password.h"
#include "worker/login/login.h"
#include "worker/outbox/drafts.h"
#include "worker/outbox/edits.h"
#include "worker/outbox/outbox.h"
#include "worker/payments/payments.h"
#include "worker/peers/peers.h"
#include "worker/places/places.h"
#include "worker/registry.h"
#include "worker/search/search.h"
#include "worker/sending/sending.h"
#include "worker/session/local_pin.h"
#include "worker/session/presence.h"
#include "worker/session/session.h"
#include "worker/stickers/stickers.h"
#include "worker/text/previews.h"
#include "worker/topics/topics.h"
#include "worker/updates/pump.h"

// A new domain needs both its header above and its call here. Including the header alone attaches
// nothing, and the compiler does not point out a call that was left out.
void register_all_domains(WorkerRegistry& registry) {
    register_session(registry);
    register_local_pin(registry);
    register_logout(registry);
    register_presence(registry);
    register_login(registry);
    register_cloud_password(registry);
    register_profile(registry);
    register_photos(registry);
    register_account_sessions(registry);
    register_privacy(registry);
    register_peers(registry);
    register_previews(registry);
    register_threads(registry);
    register_history(registry);
    register_reading(registry);
    register_text_sending(registry);
    register_outbox(registry);
    register_drafts(registry);
    register_edits(registry);
    register_file_sending(registry);
    register_media_sending(registry);
    register_forwarding(registry);
    register_polls(registry);
    register_chat_actions(registry);
    register_reactions(registry);
    register_moderation(registry);
    register_bots(registry);
    register_translation(registry);
    register_pinned_messages(registry);
    register_scheduled_messages(registry);
    register_welcome_messages(registry);
    register_shared_media(registry);
    register_chat_search(registry);
    register_global_search(registry);
    register_scoped_search(registry);
    register_topic_list(registry);
    register_topic_opening(registry);
    register_topic_actions(registry);
    register_comments(registry);
    register_saved_subchats(registry);
    register_chat_info(registry);
    register_script_requests(registry);
    register_update_pump(registry);
    register_chat_list(registry);
    register_folders(registry);
    // Attaches the handlers for archiving, muting, marking as unread, the pinned order and the
    // auto-delete periods. Without this call those commands would have no handler from that
    // domain, while `worker_dialog_mute_changed` and its siblings would still work, as they need
    // no registration.
    register_dialog_settings(registry);
    // Belongs with the dialog settings, whose handlers note chats after a lost answer. Without
    // this call the notes would still pile up, to 32 at most, but no chat would be asked for again
    // and a logout would not clear them. The order of the two calls does not matter to them: one
    // adds command handlers, the other hooks for after a command and for logout.
    register_uncertain_chats(registry);
    register_deleting(registry);
    register_opening(registry);
    register_invites(registry);
    register_chat_creation(registry);
    register_profile_actions(registry);
    register_members(registry);
    register_invite_links(registry);
    register_chat_links(registry);
    register_communities(registry);
    register_channel_look(registry);
    register_boosts(registry);
    register_calls(registry);
    register_admin_log(registry);
    register_contacts(registry);
    register_peer_lists(registry);
    register_user_status(registry);
    register_countries(registry);
    register_appearance(registry);
    register_palette(registry);
    register_own_look(registry);
    register_emoji_documents(registry);
    register_stickers(registry);
    register_chat_stickers(registry);
    register_places(registry);
    register_gifts(registry);
    register_gift_purchase(registry);
    register_card_payment(registry);
    register_media_connection(registry);
    register_downloads(registry);
    register_picture_cache(registry);
}
