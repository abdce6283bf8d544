#pragma once

// The "Calls" window: the running video chats of the user's groups and channels, and the history of calls.

class Registry;

void register_calls(Registry& app);
