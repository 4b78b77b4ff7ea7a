// The user's home folder, which the data and score folders hang from.
#pragma once

#include <string>

// HOME while it names an absolute folder; otherwise (unset, empty or relative, as a service or
// a stripped environment leaves it) the account's own home from the password database; empty
// when neither gives an absolute path.
std::string HomeFolder();
