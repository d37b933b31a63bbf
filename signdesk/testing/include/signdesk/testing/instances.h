#pragma once
// The signdesk processes a test did not start itself: the new instance of a
// daily restart comes to the test once the test takes in orphans
// (PR_SET_CHILD_SUBREAPER).
#include <sys/types.h>

#include <vector>

namespace signdesk::testing {

// The live (not yet ended) signdesk processes whose parent is `parent`.
std::vector<pid_t> signdeskChildrenOf(pid_t parent);

}  // namespace signdesk::testing
