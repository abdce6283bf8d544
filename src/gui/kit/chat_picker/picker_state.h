#pragma once

// What the files of this folder share. GUI task only.

#include "gui/kit/chat_picker/chat_picker.h"
#include "worker/protocol/records/sending.h"

#include <optional>

class ChatList;
class InputGroup;
class ListPanel;
class PanelButton;
class TextEdit;
namespace mui {
class Group;
class Window;
} // namespace mui

/// What the main button of "Share with..." does.
enum class ShareButtons : int32_t { send = 0, copy = 1, cancel_only = 2 };

struct PickerState {
    struct {
        mui::Window* window = nullptr;
        InputGroup* recipients = nullptr;
        TextEdit* search_field = nullptr;
        ListPanel* invite_panel = nullptr;
        mui::Group* invite_row = nullptr; ///< The panel with its scroll bar.
        ChatList* list = nullptr;
        PanelButton* buttons = nullptr;
    } forward_window;

    struct {
        mui::Window* window = nullptr;
        InputGroup* recipients = nullptr;
        TextEdit* search_field = nullptr;
        ChatList* list = nullptr;
        mui::Group* comment_group = nullptr;
        TextEdit* comment_field = nullptr;
        PanelButton* buttons = nullptr;
    } share_window;

    PickerMode mode = PickerMode::forward;
    FolderChoice folder = FolderChoice::none;
    std::vector<std::string> button_labels; ///< Of the current mode, where it names its own.

    struct {
        DialogIndex source = no_dialog;
        std::vector<int32_t> ids; ///< Empty when there is nothing to forward.
    } forward;

    DialogIndex pending_bot = no_dialog;
    DialogIndex pending_contact = no_dialog;
    DialogIndex invite_group = no_dialog;
    PickerTarget target;
    int32_t account_ttl = -1;
    bool creating = false;
    bool search_pending = false;  ///< A people search of the member modes is on its way.
    PrivacyExceptions exceptions; ///< Of the rule being edited, in modes 1 and 2.

    ShareButtons share_buttons = ShareButtons::copy;
    ShareSource share_source = ShareSource::invite_link;
    std::string invite_link;
    std::string qr_link;
    struct {
        DialogIndex chat = no_dialog;
        std::vector<int32_t> ids;
        std::string link;
        bool is_public = false;
    } shared_message;
    uint32_t qr_files = 0;

    std::optional<ForwardNotice> notice; ///< For the last WEVT_FORWARD_DONE of a forward.
    int32_t forwards_pending = 0;        ///< Requests of a forward to many chats whose answer is to come.
    int32_t forwards_failed = 0;
    std::vector<ForwardFailed> forward_failures; ///< Why, for each chat that got nothing.

    // The worker's contacts for the member pickers; answers with another tag are late.
    std::vector<std::unique_ptr<ChatListRow>> kept_rows;
    uint32_t contacts_tag = 0x40000000;
    std::optional<ChatListRow> kept_first; ///< The first chat that a send went to, with how many and whether bots.
    int32_t kept_count = 0;
    bool kept_has_bot = false;
};

extern PickerState picker;

/// The chosen rows of a picking list, in its order.
std::vector<ChatListRow*> chosen_rows(ChatList& list);
/// The recipient chips of a window follow its list's chosen rows.
void gui_picker_tokens_sync(InputGroup* field, ChatList* list);
void gui_picker_tokens_clear(InputGroup* field);
/// The chip that the user took away deselects its row.
void gui_picker_token_removed(InputGroup* field, ChatList* list);
/// The chips follow the list while the window is open, and go when it closes.
void gui_picker_tokens_follow(const mui::Window* window, InputGroup* field, ChatList* list);

// contact_rows.cpp
/// Drops the kept contacts and makes every answer asked for before late. Empties the list's empty text.
void gui_picker_rows_free(ChatList* list);
void gui_picker_request_contacts();
void gui_share_keep_chat(const ChatListRow& row, int32_t index);
void register_contact_rows(Registry& app);

/// Copies of the main list's rows into `list`.
void fill_list(ChatList& list, std::span<const ChatListRow> rows);
std::vector<ChatListRow> writable_chats();

void close_forward_window();
void ensure_share_window();

// picker_modes.cpp
void press_picker_button();
void choose_in_picker(int32_t chat);
void selection_changed();
void not_pickable_clicked();
/// The group or channel that the picker fills is gone: there is nobody left to add to it.
void picker_target_removed(DialogIndex chat);

// profile_commands.cpp
void send_add_members(DialogIndex chat, std::vector<DialogIndex> members, bool hides_history);
void send_share_contact(DialogIndex contact, DialogIndex chat);
/// At most 200 members each.
bool send_create_group(const PickerTarget& group, int32_t ttl, std::span<const DialogIndex> members);
bool send_invite_to_channel(DialogIndex channel, std::span<const DialogIndex> members);

// share_window.cpp
void register_share_window(Registry& app);
