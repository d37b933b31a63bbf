// tagsim's command line, parsed with getopt_long. The parse is a unit of its
// own so that tests can drive it without starting a server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/tagsim/src/faults.h"
#include "qvtapi.h"
#include "tools/tagsim/src/tag_database.h"
#include "tools/tagsim/src/tag_file.h"

namespace tagsim {

struct Options {
    enum class Action { Serve, Help, Version, PrintSampleTags };
    Action action = Action::Serve;

    std::string host = "127.0.0.1";
    uint16_t port = 0;
    std::string tagsPath;  // empty: the built-in sample plant
    std::string usersPath;
    std::string controlPath;
    std::string recordPath;
    std::string portFile;
    std::string groupFile;
    LoadOptions load;
    int32_t serverLoad = 0;
    int32_t serverVersion = 10016;
    std::optional<int32_t> productVersion;
    int loginReplyForm = 2;
    std::vector<t_serveritem> group;
    int pageSize = 500;
    std::vector<FaultRule> faults;
    int maxClients = 64;
    StorageBudget budget;
    int loginTimeoutS = 10;
    int idleTimeoutS = 600;
    int frameTimeoutS = 10;
    bool verbose = false;
};

// Parses argv (argv[0] is the program). nullopt on success, else the
// message of a usage error. A password given with --group is refused (it
// belongs in a --group-file) and overwritten in argv at once, so that it no
// longer shows in the process list.
std::optional<std::string> parseOptions(int argc, char** argv, Options& options);

// Reads the members of a server group from a file: one
// IP:PORT[:USER[:PASSWORD]] a line, '#' comments. The file holds passwords,
// so one that other users may read or change is refused. nullopt on
// success, else why the file was refused.
std::optional<std::string> loadGroupFile(const std::string& path, std::vector<t_serveritem>& group);

const char* usageText();

}  // namespace tagsim
