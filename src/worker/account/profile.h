#pragma once

struct PublicPhoto;

/// Loads the profile and posts WEVT_PROFILE_ROWS.
void wk_acct_profile_rows();

/// As the last loaded profile has it.
const PublicPhoto& wk_acct_public_photo();
