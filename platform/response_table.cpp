/*
 * Finds a command's handler or enabler by walking from a class's table to its base tables; the
 * first matching entry wins, so a derived class overrides its bases. Enabler entries and command
 * entries for the same id are told apart by which pointer is set.
 */
#include "platform/response_table.h"

namespace marlith {

bool TResponseTable::Dispatch(TEventHandler& target, int id) const {
    for (const TResponseTable* t = this; t; t = t->base_)
        for (const Entry& e : t->entries_)
            if (e.id == id && e.command) {
                e.command(target, id);
                return true;
            }
    return false;
}

bool TResponseTable::Enable(TEventHandler& target, TCommandEnabler& ce) const {
    for (const TResponseTable* t = this; t; t = t->base_)
        for (const Entry& e : t->entries_)
            if (e.id == ce.GetId() && e.enabler) {
                e.enabler(target, ce);
                return true;
            }
    return false;
}

bool TResponseTable::Handles(int id) const {
    for (const TResponseTable* t = this; t; t = t->base_)
        for (const Entry& e : t->entries_)
            if (e.id == id && e.command) return true;
    return false;
}

const TResponseTable& TEventHandler::ResponseTable() {
    // An empty table with no base: every chain ends here.
    static const TResponseTable root(nullptr, {});
    return root;
}

}  // namespace marlith
