#pragma once

#include <gcrypt.h>

// libgcrypt must be initialised (gcry_check_version) before any other call.
// ready() does that once per process and is false for a library older than
// MinimumVersion, in which case no signature is ever accepted.
namespace gcrypt {

constexpr const char* MinimumVersion = "1.5.0";

bool ready();

} // namespace gcrypt
