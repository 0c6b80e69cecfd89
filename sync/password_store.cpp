/*
 * Stores and reads the sync password in the platform's secret store through QtKeychain, blocking
 * until each keychain job ends.
 */
#include "sync/password_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace carddav {
namespace {

// The key is the user, an @ and the server address without path or login, so all address books on
// one server share one entry per user.
QString keyOf(const QUrl &server, const QString &user)
{
    return user + QLatin1Char('@') + server.adjusted(QUrl::RemovePath | QUrl::RemoveUserInfo).toString();
}

// Runs the job and waits for its end; true when it succeeded.
bool finished(QKeychain::Job &job)
{
    // The job lives on the caller's stack, so it must not delete itself once finished.
    job.setAutoDelete(false);
    QEventLoop wait;
    QObject::connect(&job, &QKeychain::Job::finished, &wait, &QEventLoop::quit);
    job.start();
    // User input is held back while waiting, so the interface cannot start another action
    // meanwhile.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError;
}

} // namespace

std::optional<QString> keptPassword(const QUrl &server, const QString &user)
{
    QKeychain::ReadPasswordJob job(QStringLiteral("Zendrel"));
    job.setKey(keyOf(server, user));
    if (!finished(job))
        return std::nullopt;
    return job.textData();
}

bool keepPassword(const QUrl &server, const QString &user, const QString &password)
{
    QKeychain::WritePasswordJob job(QStringLiteral("Zendrel"));
    job.setInsecureFallback(false);
    job.setKey(keyOf(server, user));
    job.setTextData(password);
    return finished(job);
}

} // namespace carddav
