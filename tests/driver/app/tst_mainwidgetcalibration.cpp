// The calibration screens as the running program drives them: the tray's
// Locate action hands the processing thread to the sampler and shows the
// targets, Escape gives the packets back to normal processing.
#include "e2erig.h"

#include "calibration/calibrationwidget.h"
#include "settings/config.h"
#include "link/connect2app.h"
#include "pipeline/processor.h"
#include "ui/tray.h"

#include <QAction>
#include <QApplication>
#include <QtTest>

class TestMainWidgetCalibration : public QObject
{
    Q_OBJECT
private slots:
    void locateScreenActionRunsAndEscapeCancels();
};

namespace {
CalibrationWidget *shownCalibrationWidget()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *c = qobject_cast<CalibrationWidget *>(w); c && c->isVisible())
            return c;
    }
    return nullptr;
}
} // namespace

void TestMainWidgetCalibration::locateScreenActionRunsAndEscapeCancels()
{
    E2eRig rig;
    AppPeer peer(rig.socketFolder());
    rig.start();
    QVERIFY(peer.connectBoth());
    QTRY_VERIFY(g_config->deviceConnected);
    QCOMPARE(rig.processor()->mode(), ProcessorModeNormal);

    QAction *locate = rig.widget()->tray()->locateScreenAction();
    QTRY_VERIFY(locate->isEnabled());
    locate->trigger();
    QCOMPARE(rig.processor()->mode(), ProcessorModeLocateScreen);
    CalibrationWidget *screen = shownCalibrationWidget();
    QVERIFY(screen);
    QVERIFY(screen->isFullScreen());

    QTest::keyClick(screen, Qt::Key_Escape);
    QTRY_COMPARE(rig.processor()->mode(), ProcessorModeNormal);
    QTRY_VERIFY(!shownCalibrationWidget());
}

QTEST_MAIN(TestMainWidgetCalibration)
#include "tst_mainwidgetcalibration.moc"
