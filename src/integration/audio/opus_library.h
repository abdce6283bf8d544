#pragma once

#include <opusfile.h>

/// The decoder of Ogg Opus files, opened when the program first reads one.
struct OpusLibrary {
    decltype(&::op_open_file) op_open_file;
    decltype(&::op_open_memory) op_open_memory;
    decltype(&::op_read_stereo) op_read_stereo;
    decltype(&::op_pcm_seek) op_pcm_seek;
    decltype(&::op_free) op_free;
};

/// Null when the decoder is not installed: no sound file plays then.
const OpusLibrary* opus_library();
