#include "core/time.h"
#include "e2e/admin/admin_test.h"
#include "gui/features/members/members.h"

namespace {

class MembersTest : public AdminTest {
protected:
    void open_list(MemberListMode list) { open_members(row_titled("Weekend Hikers"), list); }

    /// As the service keeps them; null for one who is no member.
    std::optional<localdc::Member> member_of(std::string_view name) {
        auto world = server.world();
        const localdc::Chat& group = world->chats.at(world->named("Weekend Hikers"));
        const auto member = group.members.find(world->named(name));
        return member == group.members.end() ? std::nullopt : std::optional(member->second);
    }

    bool has_window(std::string_view title) { return std::ranges::count(window_titles(), title) > 0; }

    void clear_field(int length) {
        for (int count = 0; count < length; ++count)
            press_key(RAWKEY_BACKSPACE);
    }
};

TEST_F(MembersTest, RestrictsAMemberUntilATypedDate) {
    open_list(MemberListMode::recent);
    await_text("Jonas Weber");
    click("Jonas Weber");
    await_text("What can this member do?");
    click("Send messages");
    click("Send media");
    const Point list = locate("Send messages").box.center();
    wheel(list, 2);
    click("Polls");
    screenshot("user_permissions");

    wheel(list, 10);
    click("Custom");
    await([&] { return has_window("Restricted until"); });
    const CivilDate day = time_civil_from_days(time_local_day(time_now()) + 3);
    const std::string typed = format_text("%02ld.%02ld.%04ld", day.day, day.month, day.year);
    clear_field(10);
    type(format_text("31.02.%04ld", day.year + 1));
    click("Save");
    EXPECT_TRUE(has_window("Restricted until")) << "31 February is refused";
    clear_field(10);
    type(typed);
    screenshot("restricted_until");
    click("Save");
    await([&] { return !has_window("Restricted until"); });
    wheel(list, 10);
    await_text("Until ");
    EXPECT_FALSE(has_window("Restricted until"));
    click("Save");
    await_request("channels.editBanned");

    const localdc::Json request = server.last_request("channels.editBanned");
    const localdc::Json& banned = request["banned_rights"];
    EXPECT_TRUE(banned.value("send_plain", false));
    EXPECT_TRUE(banned.value("embed_links", false)) << "links go with the text";
    EXPECT_TRUE(banned.value("send_polls", false));
    EXPECT_FALSE(banned.value("send_photos", false));
    const int64_t until = banned.value("until_date", int64_t{0});
    EXPECT_EQ(time_local_day(until), time_local_day(time_now()) + 3);
    await([&] { return member_of("Jonas Weber")->banned_rights.value("send_polls", false); });
}

} // namespace
