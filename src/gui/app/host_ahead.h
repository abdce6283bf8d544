#pragma once

// What the desktop's host measured in the last start (the height of its menus' lines) is handed back to it, so that
// the first windows need not wait to measure it again.

/// Before the first window is made.
void host_ahead_start();
/// Once the start is over.
void host_ahead_store();
