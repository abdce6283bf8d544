#pragma once

#include "worker/protocol/keys.h"

class RawInputPeer;
struct PeerFullInfo;

/// Posts the settings and counters of a group or channel, as WEVT_CHAT_INFO_MEMBERS.
void wk_hist_post_chat_summary(DialogIndex dialog, const RawInputPeer& peer, const PeerFullInfo& info);
