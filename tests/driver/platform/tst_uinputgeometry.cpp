/*
 * Compares the geometry read from the live screens with Qt's own primary and virtual desktop
 * rectangles; QTEST_MAIN supplies the GUI application without which there are no screens to ask.
 */
#include "platform/uinput/uinputtouchgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class TestUinputGeometry : public QObject
{
    Q_OBJECT
private slots:
    void fromTheScreens();
};

void TestUinputGeometry::fromTheScreens()
{
    const UinputTouchGeometry g = UinputTouchGeometry::fromScreens();
    QVERIFY(g.isValid());
    QCOMPARE(g.primary, QGuiApplication::primaryScreen()->geometry());
    QCOMPARE(g.desktop, QGuiApplication::primaryScreen()->virtualGeometry());
    QVERIFY(g.desktop.contains(g.primary));
}

QTEST_MAIN(TestUinputGeometry)
#include "tst_uinputgeometry.moc"
