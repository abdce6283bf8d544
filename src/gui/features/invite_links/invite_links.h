#pragma once

// The invite links of a group or channel: their list, editor, details with joiners and requests, and QR code.

#include "gui/session/group_hooks.h"

class Registry;

void register_invite_links(Registry& app);
