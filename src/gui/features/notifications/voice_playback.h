#pragma once

// Voice messages play in the program: a click plays, a second click pauses, a third goes on from there.

class Registry;

void register_voice_playback(Registry& app);
