// The detail sheet of a session or a website.

#include "gui/features/settings/account_lists.h"

#include "gui/widgets/list_panel/list_panel.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/object.h"
#include "texts/settings.h"

// Stacks the sheet as one list, with the head as a profile row, a spacer, a header and then a row
// per detail, and shows it in a requester. The requester's answer is returned as it comes, so the
// meaning of the numbers follows from `buttons`, and an empty optional is passed on too.
std::optional<int> gui_detail_sheet(mui::Window* over, const DetailHead& head, std::span<const DetailLine> lines,
                                    std::string_view buttons, uint32_t warning_mask) {
    ListPanel* list = nullptr;
    auto sheet = mui::make<ListPanel>(mui::keep(list), MUIA_ListPanel_FitContent(true));
    // A head with an icon is drawn as that icon on its colour; `Icon::none` switches the row to
    // the avatar form, which goes with `head.picture`.
    const ListFlags head_flags =
        head.icon != Icon::none ? ProfileFlag::small_icon | ListFlag::color(head.color) : ProfileFlag::small_avatar;
    list->call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::profile,
                                                .value = head.icon,
                                                .data = head.picture,
                                                .flags = head_flags,
                                                .text = head.title,
                                                .text2 = head.subtitle});
    list->call(MUIM_ListPanel_AddEntry, spacer_row());
    list->call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::details_info)));
    bool has_location = false;
    for (const DetailLine& line : lines) {
        // Skipping here, before `has_location` is updated, also keeps the location note away when
        // the location is empty.
        if (line.value.empty())
            continue;
        list->call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::big_title,
                                                    .value = line.icon,
                                                    .text = line.value,
                                                    .text2 = cat_text(line.label)});
        has_location = has_location || line.label == Text::details_location;
    }
    if (has_location)
        list->call(MUIM_ListPanel_AddEntry, note_row(cat_text(Text::details_location_note), NoteFlag::gap_above));
    // The sheet is given away here, so rows have to be added through `list` before this call.
    return Requester_Choice(over, head.title, std::move(sheet), buttons, 0, warning_mask);
}
