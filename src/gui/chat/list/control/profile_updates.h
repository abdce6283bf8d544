#pragma once

#include "gui/chat/list/control/list_context.h"
#include "platform/desktop/mui/timer.h"

/// The attributes and methods of a header bar and of the info panel.
class ProfileUpdates : private ListContext {
public:
    explicit ProfileUpdates(ListContext context) : ListContext(context) {}

    void dispatch(mui::Request& request);
    void clear_action_text();

private:
    void dispatch_header(mui::Request& request);
    void dispatch_panel(mui::Request& request);

    void show_action_text();
    void set_profile_value(int32_t value);
    void set_online_count(int32_t count);
    void set_media_counts(std::string_view numbers);

    mui::Timer m_action_timer;
};
