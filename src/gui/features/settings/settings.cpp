/*
 * Registers each settings feature with the one Registry it is given, and ties default_auto_delete
 * to gui_default_ttl on the way.
 */
#include "gui/features/settings/settings.h"

#include "gui/app/registry.h"
#include "gui/session/group_hooks.h"

// Each declaration must match its definition elsewhere, such as register_sessions in sessions.cpp;
// a differing parameter shows up only when linking.
void register_program_settings(Registry& app);
void register_settings_window(Registry& app);
void register_privacy_editor(Registry& app);
void register_sessions(Registry& app);
void register_websites(Registry& app);
void register_auto_delete(Registry& app);

void register_settings(Registry& app) {
    register_program_settings(app);
    app.on(default_auto_delete, gui_default_ttl);
    register_settings_window(app);
    register_privacy_editor(app);
    register_sessions(app);
    register_websites(app);
    register_auto_delete(app);
}
