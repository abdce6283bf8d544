#pragma once

// Creating groups, channels and communities: "New Group", "New Channel" with its type and link, the members to add,
// "Invite via Link", "Community" and "New Community".

#include "gui/app/hook.h"
#include "gui/session/group_hooks.h"
#include "worker/protocol/administration.h"

#include <functional>
#include <span>

class Registry;

void register_create_chat(Registry& app);
