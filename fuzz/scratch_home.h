#pragma once

#include "base/verify.h"
#include "platform/system/environment.h"

#include <cstdlib>
#include <filesystem>

/// An empty profile for as long as the object lives.
class ScratchHome {
public:
    ScratchHome() {
        VERIFY(mkdtemp(m_folder.data()), "There is no room for a temporary folder");
        SetVar("CORVALEN_HOME", m_folder);
    }

    ~ScratchHome() { std::filesystem::remove_all(m_folder); }

private:
    std::string m_folder = std::filesystem::temp_directory_path() / "corvalen-fuzz-XXXXXX";
};
