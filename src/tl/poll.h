#pragma once

#include "tl/message_record.h"

void tl_decode_poll(TlReader& reader, TlPoll& poll);
/// Adds a PollResults to the answers. When the Poll itself was not decoded, answers without texts are made.
void tl_decode_poll_results(TlReader& reader, TlPoll& poll);
