#pragma once

// Sending a place: the attach menu and a bot's keyboard open the location window, and its place is sent here with the
// send options and the pending reply.

class Registry;

void register_location(Registry& app);
