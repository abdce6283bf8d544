#pragma once

// What the audio player says, on the GUI's port, of the file that it plays.

#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/sending.h"

/// How far it has got.
struct PlayerProgress {
    static constexpr SeamBinding binding{WEVT_PLAYER_PROGRESS};

    DocumentKey file = 0;
    int32_t milliseconds = 0;

    static constexpr SeamFields fields{in_a(&PlayerProgress::file), in_b(&PlayerProgress::milliseconds)};
};

/// It has stopped, for the reason given.
struct PlayerEnded {
    static constexpr SeamBinding binding{WEVT_PLAYER_END};

    DocumentKey file = 0;
    PlayerEnd end = PlayerEnd::finished;

    static constexpr SeamFields fields{in_a(&PlayerEnded::file), in_b(&PlayerEnded::end)};
};
