#pragma once

// Helpers shared by the tests of the tray, the translator and the dialogs.

#include "settings/config.h"
#include "device/deviceinfo.h"
#include "platform/paths.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace TraySupport {

// The catalogues lrelease built for the program (build/driver/translations;
// test programs live in build/tests).
inline QString builtCatalogues()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../driver/translations"));
}

// Copies the built catalogue `builtName` into `folder` as `name`.
inline bool copyCatalogue(const QString &builtName, const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    return QFile::copy(builtCatalogues() + QLatin1Char('/') + builtName, folder + QLatin1Char('/') + name);
}

// A fresh settings record and device record for one test, with the home
// and program folders pointed at a private temporary folder.
class Fixture
{
public:
    Fixture()
    {
        releaseConfig();
        createConfig();
        g_deviceInfo = DeviceInfo();
        Paths::setHome(m_dir.path() + QStringLiteral("/home"));
        Paths::setAppDir(m_dir.path() + QStringLiteral("/bin"));
        QDir().mkpath(appDir());
    }
    ~Fixture()
    {
        releaseConfig();
        g_deviceInfo = DeviceInfo();
        Paths::setHome(QString());
        Paths::setAppDir(QString());
    }
    QString appDir() const { return m_dir.path() + QStringLiteral("/bin"); }
    QString translationsDir() const { return appDir() + QStringLiteral("/translations"); }

private:
    QTemporaryDir m_dir;
};

// Runs `act` on the first visible top-level widget of type T once one
// appears: modal dialogs block the test inside exec().
template<typename T>
void whenVisible(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            T *found = qobject_cast<T *>(w);
            if (found && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(found);
                return;
            }
        }
    });
    timer->start();
}

// Pixels in `rect` much darker than the window background: text or frames.
inline int darkPixels(const QImage &image, const QRect &rect, int maxLightness = 110)
{
    int count = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (QColor(image.pixel(x, y)).lightness() <= maxLightness)
                ++count;
    return count;
}

// The rectangle of `child` in the coordinates of its window.
inline QRect inWindow(const QWidget *child)
{
    return QRect(child->mapTo(child->window(), QPoint(0, 0)), child->size());
}

} // namespace TraySupport
