#pragma once

#include "gui/chat/tabs/tab_layout.h"

enum class ThumbState { resting, held };

/// Paints all of `area`, which has the layout's size.
void FolderTabs_DrawAll(const TabSet& set, const TabLayout& layout, ThumbState thumb, RastPort& port, Rect area);
