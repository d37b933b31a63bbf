/*
 * Keeps the process-wide count of live objects that ObjectBase constructors raise and destructors
 * lower.
 */
#include "plantlink/automation/runtime/object_base.h"

namespace plantlink::automation {

std::atomic<long>& liveObjects() {
    static std::atomic<long> count{0};
    return count;
}

}  // namespace plantlink::automation
