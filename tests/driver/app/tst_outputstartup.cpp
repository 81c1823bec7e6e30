// The touch frame's outputs are ready before anything is processed: the
// first press after start is not spent on making a device.
#include "e2erig.h"

#include "settings/config.h"
#include "touchoutput/touchinjector.h"

#include <QtTest>

class TestOutputStartup : public QObject
{
    Q_OBJECT
private slots:
    void outputsAreMadeBeforeProcessing_data();
    void outputsAreMadeBeforeProcessing();
};

void TestOutputStartup::outputsAreMadeBeforeProcessing_data()
{
    QTest::addColumn<bool>("screenTouch");
    QTest::newRow("mouse") << false;
    QTest::newRow("screen touch") << true;
}

void TestOutputStartup::outputsAreMadeBeforeProcessing()
{
    QFETCH(bool, screenTouch);
    E2eRig rig;
    rig.setSetting(QStringLiteral("enable_screen_touch"), screenTouch);
    rig.setSetting(QStringLiteral("enable_usb_mouse"), !screenTouch);
    rig.start();
    QVERIFY(rig.outputsReadyBeforeProcessing());
    QCOMPARE(rig.mouse.opens(), 1);
    QCOMPARE(rig.mouse.eventsBeforeOpen(), 0);
    QTRY_VERIFY(g_config->deviceConnected);

    // The very first touch comes out whole.
    rig.frame.pushR(1, 0, QPoint(16383, 16383));
    rig.frame.pushR(0, 0, QPoint(16383, 16383));
    if (screenTouch) {
        QTRY_COMPARE(rig.injector.count(), 2);
        QCOMPARE(int(rig.injector.packets().first().points[0].state), 1);
        QCOMPARE(rig.mouse.count(), 0);
    } else {
        QTRY_COMPARE(rig.mouse.count(), 2);
        QCOMPARE(rig.mouse.mouseEvents().first().flags, 0x8003u);
        QCOMPARE(rig.mouse.mouseEvents().last().flags, 0x8005u);
    }
    // Opened once, at start only.
    QCOMPARE(rig.mouse.opens(), 1);
    QCOMPARE(rig.injector.initCount(), 1);
}

QTEST_MAIN(TestOutputStartup)
#include "tst_outputstartup.moc"
