#pragma once

// Between the files of the translation feature.

#include <string_view>

class Registry;

void register_translate_window(Registry& app);
void register_language_chooser(Registry& app);
void register_translate_info(Registry& app);
void register_chat_translation(Registry& app);

/// A link clicked in a translation window: the host opens it.
void tr_open_link(std::string_view link, std::string_view shown = {});
void tr_flood_stop();
void trwin_open_info();
void trwin_close_info();
