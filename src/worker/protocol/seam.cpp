#include "worker/protocol/seam.h"

#include "worker/protocol/message.h"

bool SeamBinding::matches(const WorkerMsg& message) const {
    if (message.code != code)
        return false;
    switch (selector) {
    case SeamSelector::none:
        return true;
    case SeamSelector::a:
        return message.a == value;
    case SeamSelector::b:
        return message.b == value;
    }
    return false;
}
