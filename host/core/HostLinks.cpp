/*
 * All callers share one set of slots, built at first use.
 */
#include "host/core/HostLinks.h"

namespace Core {

HostLinks& HostLinks::Get() {
    static HostLinks links;
    return links;
}

}  // namespace Core
