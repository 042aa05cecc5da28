#pragma once

// Copies one document over another, reusing the memory the target already holds: its strings'
// buffers, its arrays' and objects' storage. The store edits a working copy of the profile at
// every change; a long-played profile holds thousands of strings, and copying it afresh each time
// cost one allocation and one release per string. The result is always an exact deep copy of the
// source, whatever the target held before (any part that differs in kind or in member names is
// copied afresh).

#include "platform/Json.h"

namespace TarvoIntegration {

void CopyOver(platform::Json& target, const platform::Json& source);

} // namespace TarvoIntegration
