// SHA-1 digests (OpenSSL), for naming cached files after their address. Not for anything secret.
#pragma once

#include <string>
#include <string_view>

namespace ph {

// The SHA-1 digest of `bytes` as 40 lower-case hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);

// True when `name` is exactly 40 lower-case hexadecimal digits (what Sha1Hex returns).
bool IsSha1Hex(std::string_view name);

}  // namespace ph
