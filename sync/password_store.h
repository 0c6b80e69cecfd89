#pragma once
// The sync password in the desktop's secret store, never in a file of ours.

#include <QString>
#include <QUrl>

#include <optional>

namespace carddav {

// The password kept for the user on that server; nothing when none is kept
// or no secret store answers.
std::optional<QString> keptPassword(const QUrl &server, const QString &user);
// Keeps the password in the secret store; false when no store answers (the
// password is then asked for at each sync).
bool keepPassword(const QUrl &server, const QString &user, const QString &password);

} // namespace carddav
