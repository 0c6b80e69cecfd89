#pragma once
// Reaching a window's controls by their object names, as a test sees them:
// the windows keep their controls private and name each one.

#include <QObject>
#include <QString>
#include <QStringList>

#include <type_traits>

namespace testing {

// Finds controls under `root` and remembers each name that no child, or
// more than one, of the asked type carries.
class ControlFinder {
public:
    explicit ControlFinder(const QObject &root) : root_(root) {}

    template <class T>
    T *find(const char *name)
    {
        const QList<T *> found = root_.findChildren<T *>(QLatin1String(name));
        if (found.size() == 1)
            return found.first();
        problems_ << QStringLiteral("%1 (%2 found)").arg(QLatin1String(name)).arg(found.size());
        return nullptr;
    }
    // Empty when every control was found once.
    QString problems() const { return problems_.join(QLatin1String(", ")); }

private:
    const QObject &root_;
    QStringList problems_;
};

} // namespace testing

// Sets `member` to the control under the finder's root that is named like it.
#define ZENDREL_FIND_CONTROL(finder, member) \
    member = (finder).find<std::remove_pointer_t<decltype(member)>>(#member)
