#pragma once

// The few values that the worker keeps current for any thread to read without a message.

#include "core/time.h"

/// The service's time while connected, else 0.
UnixTime worker_server_time();

/// The member limits of a basic group and of a supergroup.
int32_t worker_chat_size_max();
int32_t worker_megagroup_size_max();

/// The messages and edits that wait to be sent, as of the worker's last round while logged in.
int32_t worker_unsent_count();

/// Counts the user's key presses and mouse events; only a change means anything.
uint32_t worker_input_activity();

// The worker's side

/// How far the service's clock is ahead of ours; nothing while not connected.
void worker_publish_time_offset(std::optional<int32_t> seconds);
void worker_publish_size_limits(int32_t chat, int32_t megagroup);
void worker_publish_unsent_count(int32_t count);
void worker_count_input();
