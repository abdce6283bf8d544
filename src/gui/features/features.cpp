#include "gui/features/features.h"

#include "gui/features/session/session.h"
#include "gui/features/shell/shell.h"

void register_features(Registry& app) {
    register_shell(app);
    register_session(app);
}
