#include "localdc/seed/seed.h"

namespace localdc {

void seed_world(World& world) {
    const Id me = first_account.id;
    const Id other = second_account.id;
    world.quiet = true;
    world.users.at(me).contacts[other] = {};
    world.send_text(other, me, "Hello!");
    world.quiet = false;
}

} // namespace localdc
