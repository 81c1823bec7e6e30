// Screen sizes come from QScreen unless a test installs its own.
#include "platform/screeninfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class TestScreenInfo : public QObject
{
    Q_OBJECT
private slots:
    void followsPrimaryScreen()
    {
        QScreen *s = QGuiApplication::primaryScreen();
        QVERIFY(s);
        QCOMPARE(ScreenInfo::primaryScreenGeometry(), s->geometry());
        // The desktop is the virtual geometry spanning all screens, so it can be larger than the
        // primary screen.
        QCOMPARE(ScreenInfo::desktopSize(), s->virtualGeometry().size());
    }
    // One rectangle answers both questions: its size becomes the desktop size. The reset must
    // bring back the real screen's geometry, read afresh from Qt for the comparison.
    void overrideAndReset()
    {
        ScreenInfo::setOverride(QRect(0, 0, 1920, 1080));
        QCOMPARE(ScreenInfo::desktopSize(), QSize(1920, 1080));
        QCOMPARE(ScreenInfo::primaryScreenGeometry(), QRect(0, 0, 1920, 1080));
        ScreenInfo::resetOverride();
        QCOMPARE(ScreenInfo::primaryScreenGeometry(), QGuiApplication::primaryScreen()->geometry());
    }
};

QTEST_MAIN(TestScreenInfo)
#include "tst_screeninfo.moc"
