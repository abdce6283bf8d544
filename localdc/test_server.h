#pragma once

#include "localdc/server.h"

#include <gtest/gtest.h>

namespace localdc {

/// A server whose violations fail the running test. A test that expects some calls `take_violations` first.
class TestServer : public Server {
public:
    using Server::Server;

    ~TestServer() {
        for (const std::string& violation : take_violations())
            ADD_FAILURE() << "localdc: " << violation;
    }
};

} // namespace localdc
