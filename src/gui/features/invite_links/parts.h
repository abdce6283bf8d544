#pragma once

#include "gui/features/invite_links/invite_links.h"
#include "gui/session/session.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ListPanel;
class PanelButton;
namespace mui {
class Window;
}

// What the links feature answers through its hooks in group_hooks.h.
bool gui_invite_links_load(const ChatListRow& chat, bool shows_primary);
std::optional<int32_t> gui_invite_links_total(DialogIndex chat);
std::optional<int32_t> gui_invite_links_own_active(DialogIndex chat);
void gui_invite_qr_open(std::string_view link);
std::optional<PrimaryLinkLook> gui_invite_primary_look(DialogIndex chat);
std::string gui_invite_primary_link(DialogIndex chat);
void gui_invite_primary_click(mui::Window* over, ListPanel& list, PrimaryLinkPart part);

/// What one row of the "Invite links" list stands for.
enum class LinksRow : uint8_t {
    none = 0,
    primary = 1,
    primary_buttons = 2,
    joiners = 3,
    create = 4,
    link = 5,
    revoked_heading = 6,
    revoked = 7,
    admin = 8,
    admin_heading = 9,
};

struct LinksRowRole {
    LinksRow kind = LinksRow::none;
    uint16_t index = 0;
};

/// The chat whose links are shown, and what the worker has sent of them.
struct InviteLinksState {
    static constexpr size_t most_rows = 216;

    ChatListRow chat;
    std::unique_ptr<InviteLinkList> links; ///< Null while nothing is loaded.
    std::unique_ptr<InviteLinkList> own_links_aside;
    InviteLinkList::Admin shown_admin; ///< Empty id text: the account's own links.
    bool read_only = false;
    bool shows_primary = false;            ///< A window that always shows the primary link has loaded them.
    DialogIndex asked_primary = no_dialog; ///< The chat for which a missing primary link was asked for last.
    bool primary_pending = false;          ///< That answer has not come yet.
    std::vector<LinksRowRole> roles;

    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;

    bool shows_admin() const { return !shown_admin.id_text.empty(); }
};

InviteLinksState& links_state();

/// The owner of the links shown: the shown administrator, or the account, who as the chat's creator also lists the
/// other administrators.
LinkOwner gui_invitelinks_owner();

/// Sends an operation on the links of the chat, for the shown administrator or the account. False when there is no
/// chat or it could not be sent.
template <typename Command>
bool gui_invitelink_save(Command command) {
    if (links_state().chat.id < 0)
        return false;
    command.chat = links_state().chat.id;
    command.owner = gui_invitelinks_owner();
    return session.send(command);
}
void gui_invitelinks_list_fill();
void gui_copy_invite_link(std::string_view link, ListPanel& over);
/// The menu of one link: copy, share, QR code, edit, revoke or delete.
void gui_invitelink_menu(mui::Window* over, ListPanel& list, const InviteLinkRow& link, bool primary, bool no_revoke);
void gui_invite_qr_open(std::string_view link);

void gui_invitelink_editor_open(const InviteLinkRow* link);
/// The worker has answered a create or an edit.
/// The service has saved the link, or refused it with `error`: the editor stays open to try again.
void gui_invitelink_editor_answered(int32_t rc, std::string_view error);

void gui_invitelink_details_open(const InviteLinkRow& link);
void gui_invitelink_details_fill();
/// Names the details window after the link shown.
void gui_invitelink_title_update();
void gui_invite_links_clear();
void gui_close_link_details();
mui::Window* gui_link_details_window();
/// The worker has carried out an operation on a link; the list follows as a second answer.
void gui_link_details_answered(const InviteLinksAnswer& answer);

void register_link_editor(Registry& app);
void register_link_details(Registry& app);

// The row of one link.

struct LinkRowLook {
    std::string title;  ///< The link's name, or the link without its scheme and invite prefix.
    std::string status; ///< Joins, limits, requests and expiry.
    uint32_t flags = 0; ///< Of a ListKind::progress row: its badge and how much of the ring is gone.
};

LinkRowLook invite_link_row_look(const InviteLinkRow& link, UnixTime now);
