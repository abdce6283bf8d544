#include "gui/features/members/members.h"

#include "gui/app/registry.h"
#include "gui/features/members/parts.h"

void register_members(Registry& app) {
    register_member_windows(app);
    register_rights_editor(app);
    register_member_tag(app);
    register_join_requests(app);
}
