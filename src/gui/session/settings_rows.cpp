/*
 * Keeps one handler for each settings action, in a table filled during registration and searched
 * when a row is chosen.
 */
#include "gui/session/settings_rows.h"

#include "base/verify.h"
#include "gui/app/registry.h"

#include <map>

namespace {

std::map<SettingsAction, std::function<void()>> handlers;

} // namespace

void on_settings_action(Registry& app, SettingsAction action, std::function<void()> handler) {
    // Repeated at each registration, so it does not matter which feature comes first.
    app.owns(handlers);
    const bool is_first = handlers.emplace(action, std::move(handler)).second;
    VERIFY(is_first, "Another feature answers this settings row already");
}

bool run_settings_action(SettingsAction action) {
    const auto handler = handlers.find(action);
    if (handler == handlers.end())
        return false;
    handler->second();
    return true;
}
