#pragma once

#include "api/boosts.h"
#include "worker/admin/managed_chat.h"

/// Asks for the chat's boosts. A level that has changed goes into its record and its row.
ApiValue<BoostsStatus> wk_chat_load_boosts(const ManagedChat& chat);

/// Posts a ChannelBoostInfo.
void wk_chat_channel_color(DialogIndex dialog, BoostPurpose purpose, int32_t needed, const BoostsStatus& status);

/// The level that the service's configuration demands, which is loaded if need be.
int32_t wk_chat_level_for(BoostFeature feature);
