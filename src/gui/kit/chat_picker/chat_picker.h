#pragma once

// The two windows that choose chats. "Forward to..." serves forwarding and, by its mode, the other pickers of the
// program; "Share with..." sends a link, a QR picture or a message to several chats at once.

#include "gui/app/hook.h"
#include "gui/session/share_hooks.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/keys.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

class Registry;
namespace mui {
class Window;
}

void register_chat_picker(Registry& app);

/// What "Forward to..." is for.
enum class PickerMode : int32_t {
    forward = 0, ///< Or choosing a folder's chats; see `FolderChoice`.
    allow_exceptions = 1,
    disallow_exceptions = 2,
    block_user = 3,
    auto_delete = 4,
    new_group = 5,
    channel_subscribers = 6,
    add_members = 7,
};

enum class FolderChoice : int32_t { none = 0, included = 1, excluded = 2 };

/// A click on a chat puts these messages of `source` into its compose bar. No ids forwards nothing.
void gui_forward_picker_open(DialogIndex source, std::span<const int32_t> ids);

/// Opens "Forward to..." for another use. The rows are those to choose from, copied; chosen ones keep their mark.
struct PickerOpening {
    PickerMode mode = PickerMode::forward;
    std::string title;
    std::vector<std::string> buttons; ///< Empty for "Add" and "Cancel".
    std::vector<ChatListRow> rows;
    FolderChoice folder = FolderChoice::none;
    bool multiple = true;
};
void gui_picker_open(PickerOpening opening);

/// Ends the current mode, as closing the window does.
void gui_picker_finish();
/// Closes the picker, which ends its mode.
void gui_picker_close();
PickerMode gui_picker_mode();

/// The first chat that the last add or invite went to, while that send is the latest; null before any.
const ChatListRow* gui_picker_kept_first();

// What the other pickers hand back. Each is called once "Add" (or a click) has made the choice.

/// Mode 3: the user chosen to be blocked. The window that opened it blocks him, and tells how that went.
inline Hook<void(DialogIndex user)> block_user_chosen;

/// The folder editor: the peers chosen for its included or excluded list.
inline Hook<void(FolderChoice choice, std::span<const PeerKey> peers)> folder_chats_chosen;

/// One exception of a privacy rule.
struct PrivacyException {
    PeerKind kind = PeerKind::none;
    bool disallow = false;
    PeerKey peer = 0;
    int64_t id = 0;
    uint64_t access[2] = {}; ///< Kept from the entry that was there before.
    int32_t members = 1;
    FixedText<48> name;
};

struct PrivacyExceptions {
    static constexpr size_t most_entries = 64;

    enum Flag : uint8_t { premium_users = 0x1, allow_mini_apps = 0x2, disallow_mini_apps = 0x4 };

    uint8_t flags = 0;
    std::vector<PrivacyException> entries;
};

/// The privacy page hands over the rule's list when it opens the picker, and gets the rewritten one back. Without a
/// title the window reads "Choose chats", and without buttons "Add" and "Cancel".
void gui_picker_edit_exceptions(PickerMode side, const PrivacyExceptions& exceptions, std::vector<ChatListRow> rows,
                                std::string title = {}, std::vector<std::string> buttons = {});
inline Hook<void(const PrivacyExceptions& exceptions)> privacy_exceptions_chosen;

/// Modes 5 to 7: the chat being filled and what the new group is to have.
struct PickerTarget {
    DialogIndex chat = no_dialog;
    bool is_basic_group = false;
    bool is_channel = false;
    int32_t members = 0;
    FixedText<256> title;
    FixedText<256> photo_path;
    int32_t ttl = -1;                 ///< The new group's auto-delete period; -1 for the account's.
    std::vector<PeerKey> member_keys; ///< Mode 7: who is in the group already.
};
void gui_picker_set_target(const PickerTarget& target);

/// The account's auto-delete period, which mode 4 applies; -1 for none.
void gui_picker_set_account_ttl(int32_t seconds);
/// Mode 4: the chats that are to take `period`. The window that opened it sets it and says in how many the service
/// took it.
inline Hook<void(int32_t period, std::span<const DialogIndex> chats)> auto_delete_chats_chosen;

/// Mode 5 has sent its request; the windows sleep until `gui_picker_group_created`.
inline Hook<void()> new_group_requested;
/// The answer has come: the picker wakes and, with `close`, ends. Gives the picker's window when it stays open.
mui::Window* gui_picker_group_created(bool close);

/// Mode 6 and 7 ran into the subscriber limit: the window offers the invite link instead.
inline Hook<void(DialogIndex chat)> picker_limit_reached;
/// A short notice over the list of "Forward to...", such as a link copied.
void gui_picker_notice(std::string_view text);
void gui_picker_invite_row(DialogIndex group);

/// A bot's "Add to Group": offers the groups it may be added to and the channels the account administers, archived
/// ones last; the next click adds it to the chosen one.
void gui_picker_add_bot(DialogIndex bot, bool joins_groups);
/// "Share contact": the next click sends the contact to that chat.
void gui_picker_share_contact(DialogIndex contact);

// Sharing

/// The link of the invite-link window, and of the QR window.
void gui_share_set_invite_link(std::string_view link);
void gui_share_set_qr_link(std::string_view link);

/// The message or album being shared, and its link; the link may be empty.
void gui_share_set_message(DialogIndex chat, std::span<const int32_t> ids, std::string_view link, bool is_public);

/// Does nothing while the source has no link.
void gui_share_link_picker_open(ShareSource source);

/// Puts the QR window's link on the clipboard as a picture. False when it could not.
bool gui_qr_copy_to_clipboard();

/// The notice after a forward of `messages` messages to `targets` chats, of which the first two are given.
struct ForwardNotice {
    std::string text;
    bool names_saved_messages = false;
};
ForwardNotice gui_forward_done_text(const ChatListRow* first, const ChatListRow* second, int32_t targets,
                                    int32_t messages);

/// Shown when WEVT_FORWARD_DONE reports success.
void gui_forward_notice_prepare(ForwardNotice notice);
