// The Linux form of class registration: a registry file listing every
// class's ids, program ids, description, threading model and library path,
// for hosts that look classes up by program id.
#pragma once

#include <string>
#include <string_view>

namespace plantlink::automation {

// The registry text for a library at `library`.
std::string registryText(std::string_view library);
// Whether a file's text is one this library wrote.
bool isRegistryText(std::string_view text);

}  // namespace plantlink::automation
