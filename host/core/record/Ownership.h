#pragma once

namespace host {

// Who registered something: 0 is the host itself, every loaded module gets
// its own number, never reused within one host.
using OwnerId = int;
inline constexpr OwnerId kHostOwner = 0;

}  // namespace host
