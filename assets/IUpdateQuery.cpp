/*
 * Holds the process-wide update query behind one shared slot; installing null brings the built-in
 * default back for the next caller.
 */
#include "assets/IUpdateQuery.h"

namespace Core {

namespace {
std::shared_ptr<IUpdateQuery>& Slot() {
    static std::shared_ptr<IUpdateQuery> query;
    return query;
}
}  // namespace

IUpdateQuery& IUpdateQuery::Installed() {
    static NoUpdates none;
    auto& installed = Slot();
    return installed ? *installed : none;
}

void IUpdateQuery::Install(std::shared_ptr<IUpdateQuery> query) {
    Slot() = std::move(query);
}

}  // namespace Core
