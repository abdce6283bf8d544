#pragma once

// The account's profile and looks: the Info window with its editors, the photo's crop window and the colour window,
// reached from the Settings window.

class Registry;

void register_profile(Registry& app);
