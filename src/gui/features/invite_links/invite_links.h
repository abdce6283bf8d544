#pragma once

// The invite links of a group or channel: their list, editor, details with joiners and requests, and QR code.

#include "gui/app/hook.h"
#include "worker/protocol/administration.h"

class Registry;
struct WorkerMsg;

void register_invite_links(Registry& app);

/// Opens "Invite links" with the account's own links of the chat.
inline Hook<void(const ChatListRow& chat)> open_invite_links;

/// Every answer to an operation on links (the first WEVT_CHAT_SETTINGS of each), such as a join request accepted.
inline Hook<void(const WorkerMsg& event)> invite_link_answered;

/// Shows a link as a QR code that can be copied or shared.
inline Hook<void(std::string_view link)> open_invite_qr;
