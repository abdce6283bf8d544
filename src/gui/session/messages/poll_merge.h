#pragma once

#include "worker/protocol/poll.h"

/// Takes over what the update knows: the question and answers, the results, or both.
void merge_poll_update(PollBlock& poll, const PollBlock& update);
