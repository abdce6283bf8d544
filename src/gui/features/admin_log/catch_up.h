#pragma once

// What a look for newer actions brought to the log.

#include "worker/protocol/chat_message.h"

#include <span>

/// How many actions are new: `built`, as the worker counts the actions of its pages, less each deletion of an album
/// message whose album was counted already, among the entries shown before or earlier among those that came.
int32_t gui_adminlog_new_actions(std::span<const CVChatMsg* const> present, std::span<const CVChatMsg* const> arrived,
                                 int32_t built);
