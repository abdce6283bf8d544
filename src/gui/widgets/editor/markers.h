#pragma once

class RichBuffer;

/// Turns typed pairs such as **bold** and `code` into styles, and puts the cursor at the end.
void apply_markers(RichBuffer& buffer);
