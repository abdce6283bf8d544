#pragma once

#include "localdc/server.h"

#include <gtest/gtest.h>

namespace localdc {

/// A server whose violations fail the running test, and so do the deviations that the service would let pass: our
/// own client keeps the exact rules. A test that expects some calls `take_violations` or `take_deviations` first.
class TestServer : public Server {
public:
    using Server::Server;

    ~TestServer() {
        for (const std::string& violation : take_violations())
            ADD_FAILURE() << "localdc: " << violation;
        for (const std::string& deviation : take_deviations())
            ADD_FAILURE() << "localdc, tolerated but not by us: " << deviation;
    }
};

} // namespace localdc
