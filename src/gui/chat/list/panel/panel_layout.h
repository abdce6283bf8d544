#pragma once

// Where everything lies in the info panel, measured from its top left corner. Drawing and clicks both read this.

#include "gui/chat/list/paint/name_badge.h"
#include "gui/chat/list/panel/linked_text.h"
#include "gui/chat/list/panel/panel_entries.h"

struct PanelButtonBox {
    Rect box;
    PanelEntry entry;
};

/// An empty rectangle is an element that is not there.
struct PanelHeader {
    int height = 0;
    Rect close;
    Rect back;
    Rect menu; ///< The pencil, in the account's own profile.
    Rect picture;
    Rect name;
    StatusSign sign_kind = StatusSign::none;
    Rect sign;
    std::optional<int> badge_left;
    Rect status;
    std::vector<PanelButtonBox> buttons;
};

/// One element of the bands below the header. Its box spans the panel's width, except for the button's.
struct PanelItem {
    enum class Kind {
        line,
        about,
        username,
        app_button,
        note, ///< Small print on a band of its own.
        members,
        separator,
    };

    Kind kind = Kind::line;
    Rect box;
    PanelEntry entry = {};
    LinkedText text = {}; ///< Of the about block or a note.
    Point text_at = {};
    Rect end_icon = {};    ///< The username's QR code; the members' search.
    Rect invite_icon = {}; ///< Of the members.
};

struct PanelLayout {
    PanelHeader header;
    std::vector<PanelItem> items;
    int icon_center = 0;
    int text_left = 0;
    int text_right = 0;
    int height = 0;
};

/// For a list that is set up and has a profile.
PanelLayout lay_out_panel(const ListState& list);
