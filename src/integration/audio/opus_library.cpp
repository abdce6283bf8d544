/*
 * Binds the opusfile decoder's functions at run time into one table that callers share.
 */
#include "integration/audio/opus_library.h"

#include "platform/system/shared_object.h"

namespace {

struct OpenedOpus {
    // Must stay declared before `functions`, whose initializers look up their symbols in it.
    SharedObject object{"libopusfile.so.0"};
    OpusLibrary functions{
        .op_open_file = object.find<decltype(::op_open_file)>("op_open_file"),
        .op_open_memory = object.find<decltype(::op_open_memory)>("op_open_memory"),
        .op_read_stereo = object.find<decltype(::op_read_stereo)>("op_read_stereo"),
        .op_pcm_seek = object.find<decltype(::op_pcm_seek)>("op_pcm_seek"),
        .op_free = object.find<decltype(::op_free)>("op_free"),
    };
};

} // namespace

const OpusLibrary* opus_library() {
    // Initialized once, even when two threads arrive together; a failed opening is kept, not
    // retried.
    static OpenedOpus opened;
    return opened.object.complete() ? &opened.functions : nullptr;
}
