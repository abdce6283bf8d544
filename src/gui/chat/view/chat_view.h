#pragma once

// The message view. It shows records that its owner keeps alive until it hands over another list or clears the view,
// and it reports what the user asks for through `MUIA_ChatView_Action` and a few attributes of their own.
//
// Changes are collected and painted once, in the application's next input call.

#include "base/flags.h"
#include "gui/draw/themed.h"

#include <span>

struct CVChatMsg;
struct ChatViewData;
struct PopupMenuCallback;
struct PopupMenuItem;

/// What the user asks for. Unless a line says otherwise, `MUIA_ChatView_ActionMsgId` is the message concerned.
enum class ChatViewAction : int32_t {
    none = 0,
    edit = 1,
    remove = 2,
    reply = 3,
    vote = 4, ///< For the options in `MUIA_ChatView_PollChoice`.
    retract_vote = 5,
    stop_poll = 6,
    add_poll_option = 7,
    remove_poll_option = 8, ///< Argument: the option.
    forward = 9,
    copy_text = 10,
    toggle_pin = 11,
    react = 12, ///< Argument: the chip, or -1 for the default reaction.
    choose_reaction = 13,
    select = 14,         ///< Carried out by the view, and never announced.
    copy_code = 15,      ///< The text in `MUIA_ChatView_LinkCopy`; no message.
    next_mention = 16,   ///< No message.
    jump_to_newest = 17, ///< No message.
    pinned_bar = 18,     ///< No message.
    pinned_icon = 19,    ///< No message.
    jump_to_date = 20,   ///< In place of a message, the date of that day's first one.
    show_in_folder = 21,
    save_gif = 22,
    keyboard_button = 23, ///< Argument: the button.
    post_button = 24,     ///< Argument: a `PostButton`.
    view_replies = 25,
    translate = 26,
    banner = 27,        ///< No message.
    banner_menu = 28,   ///< The mark at its end; a menu belongs at `MUIA_ChatView_CornerPoint`. No message.
    notice_button = 29, ///< No message.
    date_menu = 30,     ///< Argument: the date that was clicked in the text.
    notice_link = 31,   ///< No message.
    swap_stash = 32,    ///< No message.
    stash_menu = 33,    ///< A menu belongs above `MUIA_ChatView_MenuPosition`. No message.
    toggle_log_group = 34,
    log_sender_menu = 35,
    log_actor_menu =
        36, ///< In place of a message, the actor's peer key; the user link clicked in `MUIA_ChatView_LinkCopy`.
    copy_message_link = 37,
    copy_link = 38,      ///< The text in `MUIA_ChatView_LinkCopy`.
    retry_send = 60,     ///< A message that the outbox could not send.
    discard_unsent = 61, ///< One that the outbox holds.
};

/// The argument of `ChatViewAction::post_button`.
enum class PostButton : int32_t {
    comments = 0,
    view_in_chat = 1,
    go_to_original = 2,
    share = 3,
    share_to_saved = 4, ///< The share button with Ctrl held.
    share_strip = 5,    ///< The share button with the right button; the strip belongs at `MUIA_ChatView_PopupPos`.
};

/// What the account may do in the chat; it decides the entries of a message's menu.
enum class ChatViewFlag : uint32_t {
    can_delete = 0x1,    ///< Other people's messages too.
    edit_any_time = 0x2, ///< Own messages stay editable after 48 hours.
    can_pin = 0x4,
    can_write = 0x8,
    channel = 0x10, ///< Its first message, the line about its creation, cannot be deleted.
};

/// How a list that is handed over relates to the one before.
enum class ListChange : uint32_t {
    new_chat = 0,
    refreshed = 1,
    older_prepended = 2, ///< Records came or went at either end; what is on the screen stays where it is.
};

/// Lets the application take part in right clicks. Each function may be empty.
struct ReactionHooks {
    static constexpr size_t most_items = 20;

    /// May append entries, up to `most_items` in all, and may fill `live` to change them while the menu is open.
    std::function<void(const CVChatMsg& message, int32_t read_max_id, std::vector<PopupMenuItem>& items,
                       PopupMenuCallback& live)>
        add_items = {};
    /// Hears of every closing of the menu, with 0 when nothing was chosen. True when the choice was its own.
    std::function<bool(int32_t id)> take_choice = {};
    /// A right click on a reaction chip. True when no menu is to follow.
    std::function<bool(mui::Area& view, const CVChatMsg& message, int chip)> chip_popup = {};
};

/// Whether a message's menu offers "Translate".
using TranslateHook = bool (*)(const CVChatMsg& message);
/// The label of the menu entry that copies a message's link; empty for no entry.
using LinkLabelHook = std::string_view (*)(const CVChatMsg& message);

// For creation

/// The scroll bar beside the view.
inline constexpr mui::Attribute<mui::Area*> MUIA_ChatView_ScrollPane{0xC3560001};
/// See `draw_use_buffer`.
inline constexpr mui::Attribute<int> MUIA_ChatView_UseBuffer{0xC356000A};
inline constexpr mui::Attribute<TranslateHook> MUIA_ChatView_TranslateHook{0xC3560037};
/// Whether the owner carries an action out; the message menu leaves out the others. Without it the menu offers all.
inline constexpr mui::Attribute<bool (*)(ChatViewAction)> MUIA_ChatView_ActionTest{0xC356007F};
inline constexpr mui::Attribute<LinkLabelHook> MUIA_ChatView_LinkLabelHook{0xC3560093};
/// The view takes a copy.
inline constexpr mui::Attribute<ReactionHooks> MUIA_ChatView_ReactionHooks{0xC356008F};
/// For the recent actions of a chat: right clicks are about the users named, and messages can only be copied.
inline constexpr mui::Attribute<bool> MUIA_ChatView_LogMode{0xC3560047};
/// Makes it a preview of this width (for a font of 13): as high as its messages, without days, and deaf to input.
inline constexpr mui::Attribute<int> MUIA_ChatView_PreviewWidth{0xC3560044};
/// In a preview, a pill that points at the first forwarded-from name.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatView_LinkText{0xC3560095};
/// While the first is not 0, the view draws under `peercolor_set_override` of the two.
inline constexpr mui::Attribute<uint32_t> MUIA_ChatView_ColourPeer{0xC3560045};
inline constexpr mui::Attribute<uint32_t> MUIA_ChatView_ColourSource{0xC3560046};

// The chat

/// Names and avatars for incoming messages.
inline constexpr mui::Attribute<bool> MUIA_ChatView_ShowNames{0xC3560002};
/// Own messages up to this id have been read.
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_ReadMaxId{0xC356000E};
inline constexpr mui::Attribute<Flags<ChatViewFlag>> MUIA_ChatView_Flags{0xC3560013};
/// A service message that cannot be deleted.
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_NoDeleteId{0xC3560097};
/// Shown while there are no messages: as a pill after a leading "\x02", else as a card in which "\x01" toggles bold.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatView_EmptyText{0xC3560030};
/// A record shown first, as a service line, such as a bot's description; null for none.
inline constexpr mui::Attribute<const CVChatMsg*> MUIA_ChatView_HeaderMessage{0xC356003B};

// The floating buttons

inline constexpr mui::Attribute<int32_t> MUIA_ChatView_UnreadCount{0xC3560026};
inline constexpr mui::Attribute<bool> MUIA_ChatView_Muted{0xC3560027};
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_MentionCount{0xC3560029};
/// The list ends before the chat's newest message.
inline constexpr mui::Attribute<bool> MUIA_ChatView_HasNewer{0xC356002A};
/// Offers the button of the stashed draft.
inline constexpr mui::Attribute<bool> MUIA_ChatView_Button2Shown{0xC3560042};
/// Any number that differs from chat to chat: when it changes, the buttons take their places without moving.
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_AttachSlot{0xC3560096};

// The bars at the top, and notices

inline constexpr mui::Attribute<bool> MUIA_ChatView_PinnedBar{0xC356002B};
inline constexpr mui::Attribute<std::string_view> MUIA_ChatView_PinnedTitle{0xC356002C};
inline constexpr mui::Attribute<std::string_view> MUIA_ChatView_PinnedText{0xC356002D};
/// The key of the pinned message's picture, or 0.
inline constexpr mui::Attribute<uint32_t> MUIA_ChatView_PinnedId{0xC356002E};
inline constexpr mui::Attribute<bool> MUIA_ChatView_PinnedMulti{0xC356002F};
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_PinnedCount{0xC3560031};
/// Counted from the oldest.
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_PinnedIndex{0xC3560032};
/// The translation bar's text; empty for no bar.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatView_TopBanner{0xC3560038};
/// Shows a text for a moment. "\x01" toggles bold, and "\x02" a part that can be clicked.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatView_Notice{0xC3560034};
/// A button's label and a time in milliseconds, for the notice that follows them in the same `set`.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatView_NoticeArg{0xC3560039};
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_NoticeTime{0xC3560094};

// What the view announces; a get gives the latest value

inline constexpr mui::Attribute<ChatViewAction> MUIA_ChatView_Action{0xC3560014};
inline constexpr mui::Attribute<std::string_view> MUIA_ChatView_ClickedLink{0xC3560004};
/// What the clicked link shows, when its address is its own and not that text; empty otherwise. Get only, and set
/// before `MUIA_ChatView_ClickedLink` is announced.
inline constexpr mui::Attribute<std::string_view> MUIA_ChatView_ClickedLinkText{0xC3560049};
/// The key of a picture that was double-clicked.
inline constexpr mui::Attribute<uint32_t> MUIA_ChatView_OpenMedia{0xC356000C};
/// The key of a file, a voice message or a video that was clicked.
inline constexpr mui::Attribute<uint32_t> MUIA_ChatView_PlayVoice{0xC356000F};
/// True whenever the user has scrolled to the top.
inline constexpr mui::Attribute<bool> MUIA_ChatView_NeedOlder{0xC356000D};
inline constexpr mui::Attribute<bool> MUIA_ChatView_AtEnd{0xC3560028};
/// The smallest id in sight, and one more than the largest.
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_VisibleFrom{0xC356003C};
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_VisibleTo{0xC3560033};
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_SelectionCount{0xC3560021};
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_ChangeCounter{0xC3560048};
/// The scroll bar's position, which the view has it report here.
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_ScrollFirst{0xC356000B};

// For getting only. Points are on the screen.

inline constexpr mui::Attribute<int32_t> MUIA_ChatView_ActionMsgId{0xC3560015};
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_ActionArg{0xC3560019};
/// Bit n is option n.
inline constexpr mui::Attribute<uint32_t> MUIA_ChatView_PollChoice{0xC3560018};
inline constexpr mui::Attribute<std::string_view> MUIA_ChatView_LinkCopy{0xC3560025};
/// Ascending; valid until the selection changes.
inline constexpr mui::Attribute<std::span<const int32_t>> MUIA_ChatView_SelectedIds{0xC3560022};
/// The message in which text is selected, or 0, and the selected bytes of its text.
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_SelMsgId{0xC356003D};
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_SelStart{0xC356003E};
inline constexpr mui::Attribute<int32_t> MUIA_ChatView_SelEnd{0xC356003F};
inline constexpr mui::Attribute<Point> MUIA_ChatView_CornerPoint{0xC356003A};
inline constexpr mui::Attribute<Point> MUIA_ChatView_MenuPosition{0xC3560043};
inline constexpr mui::Attribute<Point> MUIA_ChatView_PopupPos{0xC3560098};
/// The bubble of the message that the last action names, as far as the view shows it; empty when out of sight.
inline constexpr mui::Attribute<Rect> MUIA_ChatView_ActionBox{0xC3560099};

// Methods

inline constexpr mui::Method<void(std::vector<const CVChatMsg*>, ListChange)> MUIM_ChatView_SetMessages{0xC3560081};
inline constexpr mui::Method<void(const CVChatMsg*)> MUIM_ChatView_AddMessage{0xC3560082};
/// Lets go of the first message, which must stay alive until this returns, and keeps what is on the screen where it
/// is. False when the view does not begin with it, and is to be given the list anew.
inline constexpr mui::Method<bool(const CVChatMsg*)> MUIM_ChatView_DropOldest{0xC35600A1};
inline constexpr mui::Method<void()> MUIM_ChatView_Clear{0xC3560083};
inline constexpr mui::Method<void()> MUIM_ChatView_ScrollToEnd{0xC3560084};
/// After a change that takes no room: a picture has arrived, or a download or a playback has moved on.
inline constexpr mui::Method<void()> MUIM_ChatView_UpdateRedraw{0xC3560085};
/// Scrolls to a message and lets it blink. False when the view does not hold it.
inline constexpr mui::Method<bool(int32_t id)> MUIM_ChatView_ScrollToMessage{0xC3560086};
inline constexpr mui::Method<void()> MUIM_ChatView_ClearSelection{0xC3560088};
/// After any other change inside a record.
inline constexpr mui::Method<void()> MUIM_ChatView_Relayout{0xC3560089};
/// The same for a change inside one record that the view shows, such as its reactions or its text: only its bubble
/// is measured again.
inline constexpr mui::Method<void(const CVChatMsg*)> MUIM_ChatView_RelayoutMessage{0xC35600A2};
/// The newest message that can still be edited, or 0.
inline constexpr mui::Method<int32_t()> MUIM_ChatView_LastEditable{0xC3560090};
/// The next real message in the direction of `step` (1 or -1), or 0. Id 0 stands behind the last message.
inline constexpr mui::Method<int32_t(int32_t id, int step)> MUIM_ChatView_NeighbourId{0xC3560091};
inline constexpr mui::Method<void()> MUIM_ChatView_BumpCounter{0xC3560092};
/// Carries out an entry of the menu that was opened last.
inline constexpr mui::Method<void(ChatViewAction)> MUIM_ChatView_MenuAction{0xC35600A0};
/// After a vote in the poll of message `id` failed: its options are no longer ticked and can be chosen again.
inline constexpr mui::Method<void(int32_t id)> MUIM_ChatView_ForgetPollChoice{0xC35600A3};

/// Whether views show the previews of links. Those that exist follow at their next `MUIM_ChatView_Relayout`.
void ChatView_SetLinkPreviews(bool shown);

/// Its labels come from the catalog, and its dates follow the user's locale.
class ChatView : public ThemedArea {
public:
    ChatView();
    ~ChatView() override;

    void dispatch(mui::Request& request) override;

protected:
    void setup() override;
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void show() override;
    void hide() override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void context_menu_build(Point mouse) override;

private:
    std::unique_ptr<ChatViewData> m_data;
};
