#pragma once

// What the pages of the Settings window share.

#include "core/privacy_kinds.h"
#include "worker/protocol/keys.h"

#include "gui/features/settings/settings.h"
#include <string>
#include <vector>

enum class SettingsPage { main, privacy };

struct SettingsRowAction {
    SettingsAction action;
    PrivacyKey key = PrivacyKey::unpaid_messages;
    bool operator==(const SettingsRowAction&) const = default;
};

void gui_settings_page_fill();
void gui_settings_page_refill();

/// The one-line summary of a rule, empty before the rules have arrived.
std::string gui_privacy_rule_summary(PrivacyKey key);
void gui_privacy_editor_open(PrivacyKey key);

/// An exception of a rule, as the editor and the picker hand it over.
struct RuleException {
    PeerKind kind = PeerKind::none;
    bool never = false;
    PeerKey peer = 0;
    int64_t id = 0;
    uint64_t access_hash = 0;
    int32_t members = 1;
    std::string name;
};

/// Opens the chat picker on one list of the rule's exceptions.
void gui_privacy_pick_exceptions(bool never, uint8_t flags, const std::vector<RuleException>& exceptions);
/// What the picker hands back: the rule's exceptions, both lists.
void gui_privacy_exceptions_taken(uint8_t flags, std::vector<RuleException> exceptions);

/// -1 before the list has arrived.
int32_t gui_session_count();
void gui_sessions_open();
