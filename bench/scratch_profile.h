#pragma once

#include "base/verify.h"
#include "platform/system/environment.h"

#include <cstdlib>
#include <filesystem>

/// An empty profile in place of the user's, for as long as it lives.
class ScratchProfile {
public:
    ScratchProfile() : m_folder(std::filesystem::temp_directory_path() / "corvalen-bench-XXXXXX") {
        VERIFY(mkdtemp(m_folder.data()), "There is no place for a profile");
        use();
    }

    /// Makes this the profile that programs started from now on read.
    void use() const {
        SetVar("CORVALEN_HOME", m_folder);
        SetVar("XDG_RUNTIME_DIR", m_folder);
    }

    ~ScratchProfile() { std::filesystem::remove_all(m_folder); }

    ScratchProfile(const ScratchProfile&) = delete;
    ScratchProfile& operator=(const ScratchProfile&) = delete;

private:
    std::string m_folder;
};
