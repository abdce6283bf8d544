#pragma once

#include "localdc/codec/json.h"

namespace localdc {

/// The keyboards of layer 228, where each kind of button is a constructor of its own in keyboardButtonRow rows, and
/// the newer form, where a button carries its kind as a ButtonType or InlineButtonType. The other lines that 228 has
/// in another form differ only in fields, which the writer leaves out or fills in by itself.

/// Objects of the newest layer in the terms of 228. Throws CodecError for a button that 228 has no form for.
Json to_layer_228(Json value);

/// A request of a client at 228 in the terms of the newest layer. Throws CodecError for a button of a reply keyboard
/// in an inline one, or the other way round.
Json from_layer_228(Json value);

} // namespace localdc
