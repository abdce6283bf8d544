#pragma once

#include "platform/desktop/mui/area.h"

#include <map>

namespace mui {

/// How many times as large a share of the work area a window whose contents follow the font takes as at 100 %: as
/// many times as the font is on a screen of 1280 pixels across, where the contents would not fit their share
/// otherwise, and less on a wider screen, whose share holds more of them, but never less than at 100 %. On a screen
/// of twice the pixels at 200 %, as a denser monitor has, it is 1: the window shows as much as at 100 % on the
/// smaller. Below 100 % it shrinks with the font.
double share_growth(int scale_percent, int work_area_width);

/// Remembers where windows were and how their dividers stood. The file has one line for each: a name and its numbers.
class LayoutStore {
public:
    /// Reads the file; an empty path keeps everything in memory.
    explicit LayoutStore(std::string path);
    void save() const;

    /// A window's place in pixels on a desktop of `scale_percent` whose work area is `work_area`. A place is kept
    /// with the scale and the size of the work area that it was taken on, and at another scale it comes back as the
    /// same share of the work area: a window that filled the screen at 150% fills it at 100%, on the same monitor,
    /// whose pixels stay, as on a denser one, whose pixels grow with the scale. At the same scale it comes back in
    /// the pixels it was kept in, and so does a place that an older version kept without its work area. The caller
    /// fits it to the room that there is. A window whose contents follow the font, such as a dialog, `grows` with it
    /// besides: its box, kept at another scale, comes back as many times as large as its `share_growth` is now, about
    /// its middle, so that it shows as much of the contents.
    std::optional<Rect> window_box(std::string_view id, int scale_percent, Rect work_area, bool grows = false) const;
    void remember_window_box(std::string_view id, Rect box, int scale_percent, Rect work_area);

    /// For every object in the tree that has a `MUIA_ObjectID`: the weights of all the children of its group, since one
    /// weight means nothing without the others.
    void remember_weights(const Area& tree);
    void restore_weights(const Area& tree) const;

private:
    std::vector<int> numbers(const std::string& name) const;

    std::string m_path;
    std::map<std::string, std::vector<int>> m_entries;
};

} // namespace mui
