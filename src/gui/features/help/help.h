#pragma once

// The guide in the language of the texts, shown as a page of text when the menu's "Help" is chosen.

class Registry;

void register_help(Registry& app);
