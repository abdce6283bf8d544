#pragma once

#include "platform/desktop/mui/area.h"

#include <map>

namespace mui {

/// Remembers where windows were and how their dividers stood. The file has one line for each: a name and its numbers.
class LayoutStore {
public:
    /// Reads the file; an empty path keeps everything in memory.
    explicit LayoutStore(std::string path);
    void save() const;

    /// A window's place in pixels on a desktop of `scale_percent`. A place is kept together with the scale it was
    /// taken at, so that a window opens as large, for its contents, on a desktop scaled otherwise; a place kept
    /// without its scale, as older files have it, is taken in pixels as it stands.
    std::optional<Rect> window_box(std::string_view id, int scale_percent) const;
    void remember_window_box(std::string_view id, Rect box, int scale_percent);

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
