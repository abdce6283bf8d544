#pragma once

// One program at a time on a profile, as two would overwrite each other's outbox and settings. The first holds a lock
// in the data folder for as long as it runs, and names its script port there, through which a later start asks it to
// come to the front.

#include <string>
#include <string_view>

/// True when this program holds the profile that the environment names, from before or from now on.
bool profile_claim();
/// Names the port through which a later start reaches this program.
void profile_name_port(std::string_view port);
/// The port that the program holding the profile named; empty when it named none.
std::string profile_holder_port();
