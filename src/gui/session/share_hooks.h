#pragma once

// The ways into "Share with..." that the windows of invite links use: a link to send to several chats, or its QR
// picture. The chat picker joins these hooks; while nobody has, calling them does nothing.

#include "gui/app/hook.h"
#include "worker/protocol/keys.h"

#include <cstdint>
#include <string_view>

enum class ShareSource : int32_t { invite_link = 0, qr_link = 1, message_link = 2 };

/// Opens "Share with..." for an invite link, or for the QR picture of a link; nothing while the link is empty.
inline Hook<void(ShareSource source, std::string_view link)> share_link_to_chats;
/// Puts the QR picture of a link on the clipboard. False when it could not.
inline Hook<bool(std::string_view link)> copy_qr_picture;
/// The QR window shows "Done!" after the picture went out, the invite-links window after the link did.
inline Hook<void(ShareSource source)> share_sent;
/// The "Invite via Link" row of the picker was clicked.
inline Hook<void(DialogIndex chat)> invite_link_requested;
