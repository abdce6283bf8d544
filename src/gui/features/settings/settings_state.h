#pragma once

// What the pages of the Settings window share.

#include "core/privacy_kinds.h"
#include "integration/shortcuts/shortcuts.h"
#include "worker/protocol/keys.h"

#include "gui/features/settings/settings.h"
#include <optional>

namespace mui {
class Area;
}
#include <string>
#include <vector>

enum class SettingsPage { main, privacy, language, chat, shortcuts };

struct SettingsRowAction {
    SettingsAction action = SettingsAction::none;
    PrivacyKey key = PrivacyKey::unpaid_messages;
    HotkeyAction hotkey = HotkeyAction::none; ///< Of a shortcut row.
    uint8_t binding = 0; ///< Its number among the action's bindings; 254 one being added, 255 an action without any.
    bool operator==(const SettingsRowAction&) const = default;
};

void gui_settings_page_fill();
void gui_settings_page_refill();

/// The one-line summary of a rule, empty before the rules have arrived.
std::string gui_privacy_rule_summary(PrivacyKey key);
/// What a rule's row says: its summary, that it is loading, or that it could not be loaded and why.
std::string gui_privacy_row_value(PrivacyKey key);
/// Asks the worker for the rules and the settings beyond them; their rows say that they load until they come.
void gui_privacy_load();
/// Opens the rule's editor. Before its value is known the Settings window waits for it, and the editor opens when it
/// comes; a value that could not be loaded is asked for again, and a box says why when it cannot come.
void gui_privacy_editor_open(PrivacyKey key);
/// "Who can send me messages", which is a setting of the account rather than a rule; opened as a rule is.
void gui_privacy_messages_open();
/// As the worker last sent them; null before.
struct PrivacySettings;
const PrivacySettings* gui_privacy_settings();
/// Switches "Archive and Mute" of new chats from unknown users, once the settings have arrived.
void gui_privacy_switch_archive_and_mute();
/// After pictures or colours changed, or for null after every change of the look: draws the rule editor's list and its
/// sample message again. True when the object is one of those two, which the caller then leaves alone.
bool gui_privacy_refresh_preview(const mui::Area* object);

/// The extensions whose files open without a question, and whether files that may reveal the address ask first.
struct ExtensionSettings {
    std::string whitelist;
    bool ip_reveal_warning = true;
};
/// The dialog "File open confirmations"; nothing when it was not saved.
std::optional<ExtensionSettings> gui_extension_whitelist_ask(mui::Window* over, ExtensionSettings settings);
/// Words of 1 to 37 characters, in lower case, each once with a dot in front, separated by blanks.
std::string gui_normalise_extensions(std::string_view typed);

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

/// Opens the chat picker on one list of the rule's exceptions. `flags` are those of `PrivacyExceptions`.
void gui_open_privacy_exceptions(PrivacyKey key, bool never, uint8_t flags,
                                 const std::vector<RuleException>& exceptions);
/// What the picker hands back: the rule's exceptions, both lists.
void gui_privacy_exceptions_taken(uint8_t flags, std::vector<RuleException> exceptions);

/// -1 before the list has arrived.
int32_t gui_session_count();
void gui_sessions_open();
