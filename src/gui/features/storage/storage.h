#pragma once

// What the program could not keep on disk, or found damaged there, told to the user.

class Registry;

void register_storage(Registry& app);
