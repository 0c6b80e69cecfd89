#pragma once
// What the tests of contact files share: our small files and random contacts.

#include "store/contact.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

// Contacts with random text in every field, many longer than its box lets
// a person type: commas, semicolons, quotes, backslashes, line breaks and
// letters beyond ASCII included.
std::vector<store::Contact> randomContacts(int count, unsigned seed);

// A file of interop/tests/data.
QByteArray dataFile(const QString &name);

using Fields = QMap<int, QString>; // Field -> expected text
Fields fields(std::initializer_list<std::pair<store::Field, QString>> list);
