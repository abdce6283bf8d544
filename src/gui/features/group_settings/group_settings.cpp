/*
 * Hooks up the Edit group window and its pages by handing one registry to the register function of
 * each in turn, and keeps no state of its own.
 */
#include "gui/features/group_settings/group_settings.h"

#include "gui/app/registry.h"
#include "gui/features/group_settings/settings_page.h"

void register_group_settings(Registry& app) {
    register_edit_group(app);
    register_history_page(app);
    register_topics_page(app);
    register_permissions_page(app);
    register_direct_messages_page(app);
    register_reactions_page(app);
    register_group_type_page(app);
    register_discussion_page(app);
    register_welcome_page(app);
    register_my_chats(app);
    register_boosts_page(app);
    register_sticker_set_page(app);
}
