#pragma once

class Registry;

/// Every feature of the program. A new one is a folder here and a line in this function.
void register_features(Registry& app);
