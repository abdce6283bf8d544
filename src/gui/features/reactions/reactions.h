#pragma once

// Who reacted to a message and who read it: a live entry of the message menu, a popup for a reaction chip, and the
// full list in the info panel, page by page. An administrator may also act on somebody's reaction from there.

class ListPanel;
class Registry;

void register_reactions(Registry& app);

/// The full list while it is open in the info panel, else null: a tab row, then a row per person.
const ListPanel* gui_reactions_list();
