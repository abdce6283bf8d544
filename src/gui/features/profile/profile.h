#pragma once

// The account's profile and looks: the Info window with its editors, the photo's crop window and the colour window,
// reached from the Settings window.

#include "gui/app/hook.h"
#include "worker/protocol/keys.h"

class Registry;

void register_profile(Registry& app);
