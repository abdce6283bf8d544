#pragma once

// What the files of the privacy rule editor share: the meaning of its rows, and its state while a rule is edited.
// The editor's window and its answers are in privacy_rules.cpp; filling its page is in privacy_page.cpp.

#include "base/flags.h"
#include "gui/kit/row_actions.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/privacy.h"

#include <memory>
#include <optional>
#include <string>

class ChatView;
class PanelButton;
namespace mui {
class Group;
class Window;
} // namespace mui

enum class EditorRow {
    base_rule,
    always,
    never,
    messages_choice,
    hide_read_time,
    gift_icon,
    gift_type,
    peer_to_peer,
    phone_link,
    found_by_phone,
    subscribe,
    add_birthday,
    set_public_photo,
    remove_public_photo,
    premium_only, ///< A switch that only a Premium account may change.
    messages_premium_only,
};

/// Of "Who can send me messages".
enum class MessagesChoice : int32_t { everybody = 0, contacts_and_premium = 1, charge = 2 };

struct EditorAction {
    EditorRow row;
    PrivacyBaseRule rule = PrivacyBaseRule::everybody;
    DisallowedGift gift = DisallowedGift::limited; ///< Of a gift type's switch.
    bool operator==(const EditorAction&) const = default;
};

struct PrivacyEditorState {
    std::unique_ptr<PrivacySettings> settings; ///< As the worker last sent them; none before.
    bool loading = false;                      ///< They have been asked for, and the answer has not come.
    /// A row clicked before its value was known: its editor opens when the settings come, or a box says why not.
    std::optional<PrivacyKey> open_when_loaded;
    std::optional<PrivacyKey> key; ///< Of the rule being edited.
    PrivacyKeyBlock working;       ///< The rule as edited.
    bool changed = false;
    bool hide_read_time = false; ///< As switched in "Last seen & online"; saved with the rule.
    bool show_gift_icon = false; ///< The gift switches of "Gifts", saved with the rule.
    Flags<DisallowedGift> refused_gifts{};
    MessagesChoice messages = MessagesChoice::everybody;
    /// Who finds the account by its number; edited with the phone number's rule while that is "Nobody".
    PrivacyBaseRule found_by_phone = PrivacyBaseRule::contacts;
    struct {
        bool set = false;    ///< A new public photo waits in `path`.
        bool remove = false; ///< The public photo is to go.
        std::string path;
    } public_photo;
    /// What the profile said when the page was filled; the page is filled again when that changes.
    struct ShownProfile {
        int birthday = -1;
        int32_t public_photo = 0;
        bool operator==(const ShownProfile&) const = default;
    } shown_profile;
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<EditorAction> rows;
    // Above the list of "Forwarded Messages": how a forwarded message of the account's looks to others.
    mui::Group* preview_group = nullptr;
    ChatView* preview = nullptr;
    CVChatMsg sample;

    // "Peer-to-peer in calls" is edited in a window of its own above the Calls rule, which waits meanwhile.
    mui::Window* p2p_window = nullptr;
    ListPanel* p2p_list = nullptr;
    PanelButton* p2p_buttons = nullptr;
    bool nested = false;
    struct {
        mui::Window* window = nullptr;
        ListPanel* list = nullptr;
        PanelButton* buttons = nullptr;
        PrivacyKey key = PrivacyKey::calls;
        PrivacyKeyBlock working;
        bool changed = false;
    } parent;
};

PrivacyEditorState& privacy_editor();

// The page of the rule being edited

/// Fills the editor's list for the rule in the working copy.
void gui_privacy_rule_page();
/// Fills it for "Who can send me messages", which is a setting of the account rather than a rule.
void gui_privacy_messages_page();
/// Whether the working copy keeps anybody from seeing what the rule covers.
bool gui_privacy_rule_hides();
bool gui_privacy_premium_account();
/// The public link that opens a chat with the account, by its number.
std::string gui_privacy_phone_link();
/// What the profile tells the page now; the page is filled again when it differs from what it showed.
PrivacyEditorState::ShownProfile gui_privacy_profile_now();
