#include "signdesk/link/link_settings.h"

namespace signdesk::link {

LinkSettings linkSettings(const Settings& settings) {
    return LinkSettings{settings.sync_enabled != 0, settings.remote_ip, settings.remote_port};
}

}  // namespace signdesk::link
