/*
 * Gives a field's label translated in the store::Field context.
 */
#include "store/fields.h"

#include <QCoreApplication>

namespace store {

QString fieldLabel(Field f) { return QCoreApplication::translate("store::Field", facts(f).label); }

} // namespace store
