/*
 * Keeps window places and divider weights as lists of numbers, each under a name, in a map that is
 * filled from a text file at construction and written back only by `save`. Places go under
 * "window." plus an id and weights under "weights." plus an id, so the two kinds never share an
 * entry. What the file held is judged only when it is asked for: a list of the wrong length counts
 * as nothing kept. The remember methods change the map alone, so their changes last beyond the
 * store only if `save` follows.
 */
#include "platform/desktop/mui/layout_store.h"

#include "platform/desktop/mui/group.h"
#include "platform/system/files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace mui {

namespace {

constexpr size_t largest_file = 64 * 1024;
// Bounds what is read from the file, so that later sums such as `kept.x - work_area.x` stay far
// from the limits of an int.
constexpr int largest_number = 100'000;
constexpr int smallest_scale = 25; ///< Percent; a place kept at a scale outside these is not used.
constexpr int largest_scale = 800;

/// The height of the screen's font at a scale, as `Screen::font` scales it.
int font_height_at(int scale_percent) {
    constexpr int unscaled_font_height = 13;
    // Adding 50 rounds to the nearest pixel: 150 % gives (1950 + 50) / 100 = 20. The floor of 1
    // keeps `share_growth`, and the division by it in `window_box`, clear of zero.
    return std::max(1, (unscaled_font_height * scale_percent + 50) / 100);
}

/// In pixels: the width of the work area that the shares of windows are made for.
constexpr int designed_work_area_width = 1280;

std::string window_entry(std::string_view id) {
    return "window." + std::string(id);
}

Attribute<int> weight_in(const Group& group) {
    return group.is_horizontal() ? MUIA_HorizWeight : MUIA_VertWeight;
}

/// Calls `visit(entry name, group)` for every child with an id.
void for_each_named_child(const Area& tree, const auto& visit) {
    const auto* group = dynamic_cast<const Group*>(&tree);
    if (!group)
        return;
    // The object passed in is not visited for its own id, because the group that holds it is not
    // known here.
    for (const auto& child : group->children()) {
        if (const std::string_view id = child->get(MUIA_ObjectID); !id.empty())
            visit("weights." + std::string(id), *group);
        for_each_named_child(*child, visit);
    }
}

} // namespace

double share_growth(int scale_percent, int work_area_width) {
    const double font = static_cast<double>(font_height_at(scale_percent)) / font_height_at(100);
    // At 200 % the font is twice as high: a work area 1280 pixels wide gives 2, 1920 gives 1.33
    // and 2560 gives 1. The outer minimum matters below 100 %, where the inner maximum alone would
    // hold the result at 1 or more.
    return std::min(font, std::max(1.0, font * designed_work_area_width / std::max(1, work_area_width)));
}

LayoutStore::LayoutStore(std::string path) : m_path(std::move(path)) {
    const std::optional<Bytes> contents = m_path.empty() ? std::nullopt : read_file(m_path, largest_file);
    if (!contents)
        return;
    std::istringstream lines(std::string(contents->begin(), contents->end()));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        // The first thing that does not read as an int ends the line, and the numbers before it
        // are kept. A name without numbers gets no entry; a repeated name adds to the same list.
        for (int number = 0; words >> number;)
            m_entries[name].push_back(std::clamp(number, -largest_number, largest_number));
    }
}

void LayoutStore::save() const {
    if (m_path.empty())
        return;
    std::string contents;
    for (const auto& [name, values] : m_entries) {
        contents += name;
        for (const int value : values)
            contents += ' ' + std::to_string(value);
        contents += '\n';
    }
    write_file_atomically(m_path, bytes_of(contents));
}

std::vector<int> LayoutStore::numbers(const std::string& name) const {
    const auto entry = m_entries.find(name);
    return entry == m_entries.end() ? std::vector<int>() : entry->second;
}

std::optional<Rect> LayoutStore::window_box(std::string_view id, int scale_percent, Rect work_area, bool grows) const {
    const std::vector<int> values = numbers(window_entry(id));
    // Four numbers are a bare box; seven add the scale and the size of the work area. Of five, the
    // last is not used.
    if (values.size() != 4 && values.size() != 5 && values.size() != 7)
        return std::nullopt;
    const Rect kept{values[0], values[1], values[2], values[3]};
    if (values.size() < 7 || values[4] == scale_percent)
        return kept;
    const Size kept_area{values[5], values[6]};
    if (values[4] < smallest_scale || values[4] > largest_scale || kept_area.width <= 0 || kept_area.height <= 0
        || work_area.width <= 0 || work_area.height <= 0)
        return std::nullopt;
    // Rounds to the nearest pixel for positive lengths: 960 of 1920 on a work area of 1280 becomes
    // (1228800 + 960) / 1920 = 640. The product is formed in 64 bits so that it cannot overflow.
    const auto share = [](int length, int now, int then) {
        return static_cast<int>((int64_t{length} * now + then / 2) / then);
    };
    // Only the size of the old work area was kept, not its corner, so the kept place is measured
    // from the present corner.
    const Rect same_share{work_area.x + share(kept.x - work_area.x, work_area.width, kept_area.width),
                          work_area.y + share(kept.y - work_area.y, work_area.height, kept_area.height),
                          share(kept.width, work_area.width, kept_area.width),
                          share(kept.height, work_area.height, kept_area.height)};
    if (!grows)
        return same_share;
    // Dividing by the growth at the time of keeping avoids counting it twice. From 100 % to 200 %
    // on an area 1920 wide this is 1.33 / 1, so a width of 600 becomes 800.
    const double growth = share_growth(scale_percent, work_area.width) / share_growth(values[4], kept_area.width);
    const auto grown = [growth](int length) { return static_cast<int>(std::lround(length * growth)); };
    const Size size{grown(same_share.width), grown(same_share.height)};
    return Rect::at(same_share.center() - Rect::at({}, size).center(), size);
}

void LayoutStore::remember_window_box(std::string_view id, Rect box, int scale_percent, Rect work_area) {
    m_entries[window_entry(id)] = {box.x,         box.y,           box.width,       box.height,
                                   scale_percent, work_area.width, work_area.height};
}

void LayoutStore::remember_weights(const Area& tree) {
    for_each_named_child(tree, [this](const std::string& name, const Group& group) {
        std::vector<int> weights;
        for (const auto& child : group.children())
            weights.push_back(child->get(weight_in(group)));
        m_entries[name] = std::move(weights);
    });
}

void LayoutStore::restore_weights(const Area& tree) const {
    for_each_named_child(tree, [this](const std::string& name, const Group& group) {
        const std::vector<int> weights = numbers(name);
        // A group that has gained or lost children since, or that has no entry, keeps its present
        // weights.
        if (weights.size() != group.children().size())
            return;
        for (size_t index = 0; index < weights.size(); ++index)
            group.children()[index]->set_quietly(weight_in(group), weights[index]);
    });
}

} // namespace mui
