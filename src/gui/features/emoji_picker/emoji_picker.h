#pragma once

// The emoji button of the compose bar opens the picker, which inserts emoji into the input and sends stickers and
// GIFs to the open chat. The picker's data hears of the worker's answers here while it is closed.

class Registry;

void register_emoji_picker(Registry& app);
