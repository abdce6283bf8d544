// The picker's sticker and GIF views: their cells, laid out from what the worker has sent, and asking for the rest.

#include "gui/windows/picker/picker_view.h"

#include "gui/app/worker_link.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/windows/picker/picker_data.h"
#include "texts/picker.h"

#include <algorithm>

void PickerPopup::click_cell(const PickerCell& cell) {
    PickerData& data = picker_data();
    switch (cell.kind) {
    case PickerCellKind::sticker:
    case PickerCellKind::gif:
        if (m_callbacks.sticker(cell.document))
            close();
        else
            m_redraw = true;
        return;
    case PickerCellKind::set_header:
        if (data.preview && cell.set && data.preview->id == cell.set->id && data.preview_stickers) {
            picker_kept.sticker_section = picker_preview_section;
        } else if (cell.set) {
            data.preview = *cell.set;
            data.preview_stickers.reset();
            // An installed set whose stickers are here already needs no request.
            if (const StickerDocList* held = picker_installed_stickers(*cell.set)) {
                data.preview_stickers = std::make_unique<StickerDocList>(*held);
            } else {
                StickerRequest request;
                request.set = *cell.set;
                picker_request(StickerOp::set_contents, request);
            }
            picker_kept.sticker_section = picker_preview_section;
        }
        m_scroll = 0;
        m_hovered = -1;
        m_redraw = true;
        return;
    case PickerCellKind::add_button:
        if (data.pending_install == 0 && cell.set) {
            data.pending_install = cell.set->id != 0 ? cell.set->id : 1;
            data.refused_install = 0;
            data.install_refusal.clear();
            StickerRequest request;
            request.set = *cell.set;
            picker_request(StickerOp::install_set, request);
            m_redraw = true;
        }
        return;
    default:
        return;
    }
}

int PickerPopup::section_count() const {
    const PickerData& data = picker_data();
    return picker_first_set_section + (data.installed ? static_cast<int>(data.installed->sets.size()) : 0);
}

// Layout of the sticker and GIF views

void PickerPopup::add_text_cell(int& y, TextId text) {
    add_cell(
        {.kind = PickerCellKind::text, .box = {0, y, m_grid_width, 3 * m_fh}, .text = std::string(cat_text(text))});
    y += 3 * m_fh;
}

void PickerPopup::add_cell(PickerCell cell) {
    if (m_cells.size() < picker_most_cells)
        m_cells.push_back(std::move(cell));
}

void PickerPopup::add_set_header(int& y, std::string_view title, const std::optional<StickerSetRow>& set) {
    const int row = 2 * m_fh;
    const int margin = m_s(8);
    int limit = m_grid_width - margin;
    const PickerData& data = picker_data();
    const auto own_id = [&](const StickerSetRow& row) { return row.id != 0 ? row.id : 1; };
    const bool refused = set && data.refused_install == own_id(*set) && !data.install_refusal.empty();
    if (set) {
        const RastPort& port = m_window->rast_port();
        // A set shows as added once the service has installed it; till then it says that it is being added.
        const bool installed = picker_is_installed(*set);
        const bool adding = !installed && data.pending_install == own_id(*set);
        const bool added = installed || adding;
        const std::string_view label = cat_text(installed ? Text::sticker_set_added
                                                : adding  ? Text::sticker_set_adding
                                                          : Text::sticker_set_add);
        const int width = draw_text_width(port, label) + (added ? 0 : m_fh);
        const int height = m_fh + m_s(6);
        add_cell({.kind = added ? PickerCellKind::added_label : PickerCellKind::add_button,
                  .box = {limit - width, y + (row - height) / 2, width, height},
                  .set = set,
                  .text = std::string(label)});
        limit -= width + margin;
    }
    add_cell({.kind = PickerCellKind::set_header,
              .box = {margin, y, limit - margin, row},
              .set = set,
              .text = std::string(title)});
    y += row;
    if (refused) {
        // Why the set was not added, under its title, in as many lines as it takes.
        const int line = m_fh + m_s(4);
        for (const std::string_view part :
             draw_text_wrap(m_window->rast_port(), data.install_refusal, m_grid_width - 2 * margin)) {
            add_cell({.kind = PickerCellKind::text, .box = {0, y, m_grid_width, line}, .text = std::string(part)});
            y += line;
        }
    }
}

void PickerPopup::add_stickers(int& y, const StickerDocList* list) {
    if (!list)
        return add_text_cell(y, Text::picker_loading);
    if (list->documents.empty())
        return add_text_cell(y, Text::no_stickers_yet);
    const int cell = m_grid_width / picker_sticker_columns;
    const int left = (m_grid_width - picker_sticker_columns * cell) / 2;
    for (size_t index = 0; index < list->documents.size(); ++index)
        add_cell({.kind = PickerCellKind::sticker,
                  .box = {left + cell * static_cast<int>(index % picker_sticker_columns),
                          y + cell * static_cast<int>(index / picker_sticker_columns), cell, cell},
                  .document = list->documents[index]});
    y += cell * static_cast<int>((list->documents.size() + picker_sticker_columns - 1) / picker_sticker_columns);
}

void PickerPopup::lay_out_stickers(int& y) {
    const PickerData& data = picker_data();
    const int section = picker_kept.sticker_section;
    if (section == picker_recent_section) {
        add_set_header(y, cat_text(Text::recently_used), std::nullopt);
        add_stickers(y, data.recent.get());
    } else if (section == picker_favourites_section) {
        add_set_header(y, cat_text(Text::favorite_stickers), std::nullopt);
        add_stickers(y, data.favourites.get());
    } else if (section == picker_preview_section && data.preview) {
        add_set_header(y, data.preview->title.view(), data.preview);
        add_stickers(y, data.preview_stickers.get());
    } else if (section == picker_found_sets_section) {
        lay_out_found_sets(y);
    } else if (data.installed && section - picker_first_set_section < static_cast<int>(data.installed->sets.size())) {
        const auto row = static_cast<size_t>(section - picker_first_set_section);
        add_set_header(y, data.installed->sets[row].title.view(), std::nullopt);
        add_stickers(y, picker_set_stickers(row));
    } else {
        add_text_cell(y, Text::picker_loading);
    }
}

void PickerPopup::lay_out_found_sets(int& y) {
    const PickerData& data = picker_data();
    if (data.found_state == LoadState::loading)
        return add_text_cell(y, Text::picker_loading);
    if (data.found_state == LoadState::failed)
        return add_text_cell(y, Text::could_not_load_stickers);
    if (data.found_state != LoadState::loaded || !data.found_sets || data.found_sets->entries.empty())
        return add_text_cell(y, Text::no_sticker_sets_found);
    for (const StickerSearchList::Entry& entry : data.found_sets->entries) {
        add_set_header(y, entry.set.title.view(), entry.set);
        StickerDocList covers;
        covers.documents = entry.covers;
        if (covers.documents.size() > StickerSearchList::most_covers)
            covers.documents.resize(StickerSearchList::most_covers);
        add_stickers(y, &covers);
    }
}

void PickerPopup::lay_out_gifs(int& y, const StickerDocList& list) {
    const int gap = m_s(2);
    const int full = m_grid_width - 2 * gap;
    size_t start = 0;
    y = gap;
    while (start < list.documents.size()) {
        std::vector<int> aspects;
        int sum = 0;
        size_t end = start;
        while (end < list.documents.size()) {
            const DocHandle& gif = list.documents[end];
            const int aspect =
                gif.width == 0 || gif.height == 0 ? 1000 : std::clamp(gif.width * 1000 / gif.height, 400, 3000);
            aspects.push_back(aspect);
            sum += aspect;
            ++end;
            const int gaps = gap * static_cast<int>(aspects.size() - 1);
            if (m_pitch * sum / 500 + gaps >= full)
                break;
        }
        const int gaps = gap * static_cast<int>(aspects.size() - 1);
        const bool overflowed = m_pitch * sum / 500 + gaps >= full;
        const int height = overflowed ? (full - gaps) * 1000 / sum : 2 * m_pitch;
        int x = gap;
        for (size_t index = 0; index < aspects.size(); ++index) {
            int width = height * aspects[index] / 1000;
            if (overflowed && index + 1 == aspects.size())
                width = full + gap - x;
            add_cell(
                {.kind = PickerCellKind::gif, .box = {x, y, width, height}, .document = list.documents[start + index]});
            x += width + gap;
        }
        y += height + gap;
        start = end;
    }
}

void PickerPopup::lay_out_gif_tab(int& y) {
    const PickerData& data = picker_data();
    if (data.submitted_gif_search.empty()) {
        if (!data.saved_gifs)
            return add_text_cell(y, data.saved_gifs_failed ? Text::gifs_not_loaded : Text::picker_loading);
        if (data.saved_gifs->documents.empty())
            return add_text_cell(y, Text::no_saved_gifs);
        return lay_out_gifs(y, *data.saved_gifs);
    }
    if (data.gif_state == LoadState::loading)
        return add_text_cell(y, Text::picker_loading);
    if (data.gif_state == LoadState::failed || !data.found_gifs)
        return add_text_cell(y, Text::gifs_not_loaded);
    if (data.found_gifs->documents.empty())
        return add_text_cell(y, Text::no_gifs_found);
    lay_out_gifs(y, *data.found_gifs);
    if (data.gif_loading_more)
        add_text_cell(y, Text::picker_loading);
}

void PickerPopup::lay_out() {
    m_cells.clear();
    int y = 0;
    if (m_tab == PickerTab::stickers)
        lay_out_stickers(y);
    else
        lay_out_gif_tab(y);
    m_content_height = y + m_s(m_tab == PickerTab::stickers ? 6 : 4);
    m_scroll = std::min(m_scroll, scroll_max());
    m_generation = picker_data().generation;
}

void PickerPopup::draw_cells(RastPort& port, Rect content) {
    for (size_t index = 0; index < m_cells.size(); ++index) {
        const PickerCell& cell = m_cells[index];
        const Rect box = cell.box.translated({0, content.y - m_scroll});
        if (box.bottom() <= content.y || box.y >= content.bottom())
            continue;
        const bool hovered = static_cast<int>(index) == m_hovered;
        switch (cell.kind) {
        case PickerCellKind::sticker: {
            if (hovered)
                draw_smooth_round_rect(port, box, box.width / 8, Slot::selection_bg);
            img_draw_photo(port, box.inset(box.width / 12), keep_transparency, cell.document.key);
            break;
        }
        case PickerCellKind::gif:
            if (!img_draw_photo(port, box, m_fh / 3, cell.document.key))
                draw_smooth_round_rect(port, box, m_fh / 3, Slot::field_bg);
            if (hovered)
                draw_frame(port, box, Slot::accent_in, m_s(2));
            break;
        case PickerCellKind::set_header:
            draw_text(port, {box.x, centered_baseline(port, box)}, draw_text_ellipsized(port, cell.text, box.width),
                      hovered ? Slot::accent_in : Slot::text);
            break;
        case PickerCellKind::add_button:
            draw_text_pill(port, box, cell.text, Slot::accent_in, Slot::on_accent);
            break;
        case PickerCellKind::added_label:
            draw_text(port, {box.x, centered_baseline(port, box)}, cell.text, Slot::secondary);
            break;
        case PickerCellKind::text:
            draw_text_centered(port, box, draw_text_ellipsized(port, cell.text, box.width - m_s(16)), Slot::secondary);
            break;
        }
    }
}

void PickerPopup::load_in_background() {
    PickerData& data = picker_data();
    if (m_tab == PickerTab::gifs && !data.submitted_gif_search.empty() && data.gif_state == LoadState::loaded
        && !data.gif_loading_more && data.found_gifs && !data.found_gifs->next_offset.empty()
        && m_scroll + content_height() >= m_content_height - 2 * m_pitch) {
        data.gif_loading_more = true;
        StickerRequest request;
        request.query = data.submitted_gif_search;
        request.next_offset = data.found_gifs->next_offset.view();
        picker_request(StickerOp::search_gifs, request);
        m_redraw = true;
    }
    if (data.request_in_flight || !gui_has_worker())
        return;
    const auto ask = [&](StickerOp operation, const StickerRequest& request = {}) {
        data.request_in_flight = true;
        picker_request(operation, request);
    };
    if (m_tab == PickerTab::gifs) {
        if (!data.saved_gifs && !data.saved_gifs_failed)
            ask(StickerOp::saved_gifs);
        return;
    }
    if (!data.installed && !data.installed_failed)
        return ask(StickerOp::installed_sets);
    if (!data.recent && !data.recent_failed)
        return ask(StickerOp::recent);
    if (!data.favourites && !data.favourites_failed)
        return ask(StickerOp::favourites);
    if (!data.installed)
        return;
    const auto missing = [&](int section) {
        const int row = section - picker_first_set_section;
        if (row < 0 || row >= static_cast<int>(data.installed->sets.size()))
            return false;
        const StickerSetRow& set = data.installed->sets[static_cast<size_t>(row)];
        return !picker_set_stickers(static_cast<size_t>(row))
               && std::ranges::find(data.failed_sets, set.id) == data.failed_sets.end();
    };
    int wanted = missing(picker_kept.sticker_section) ? picker_kept.sticker_section : -1;
    for (int section = picker_kept.first_shown_section;
         wanted < 0 && section < picker_kept.first_shown_section + picker_columns; ++section) {
        if (missing(section))
            wanted = section;
    }
    if (wanted >= 0) {
        StickerRequest request;
        request.set = data.installed->sets[static_cast<size_t>(wanted - picker_first_set_section)];
        ask(StickerOp::set_contents, request);
    }
}
