/*
 * Turns the player's events into records: a holds the file's key, b the position or the reason for
 * the end.
 */
#include "worker/protocol/records/audio_player.h"

#include "worker/protocol/message.h"

PlayerProgress PlayerProgress::read(WorkerMsg& event) {
    return {.file = static_cast<DocumentKey>(event.a), .milliseconds = event.b};
}

PlayerEnded PlayerEnded::read(WorkerMsg& event) {
    return {.file = static_cast<DocumentKey>(event.a), .end = static_cast<PlayerEnd>(event.b)};
}
