#pragma once

// The window that an invite link opens: what it leads to, and "Join Group" or "Request to Join".

struct InviteInfo;
class Registry;

void register_join(Registry& app);

/// A second invitation takes the place of the first.
void joinwin_open(const InviteInfo& invite);

/// Shows the pictures that have arrived.
void joinwin_redraw();
