#pragma once

// A forum's topics, in the place of the chat list.

#include "gui/app/hook.h"
#include "gui/session/composing.h"
#include "worker/protocol/chat_row.h"

class Registry;

void register_topics(Registry& app);

/// Loads the forum's topics when it is another forum than the one shown.
void gui_topics_panel_show(DialogIndex forum);
void gui_topics_panel_hide();
/// `no_dialog` while the panel is hidden.
DialogIndex gui_topics_forum();
/// When `thread` is a topic of the forum shown, its row in the list shows the draft.
void gui_topics_set_draft(DialogIndex thread, std::string_view draft, UnixTime date);

// `topic_not_created` and `draft_changed` are in gui/session/composing.h.
