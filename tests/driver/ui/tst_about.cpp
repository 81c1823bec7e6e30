/*
 * Checks the About box as a form, as drawn pixels and as a modal dialog, run directly and through
 * the tray action. A modal run blocks the test, so the code that presses OK is registered
 * beforehand and acts while the dialog is up.
 */
#include "ui/aboutdlg.h"
#include "ui/tray.h"

#include "tst_traysupport.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestAbout : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void screenshot();
    void okEndsTheModalRun();
    void trayActionRunsTheBox();
};

void TestAbout::form()
{
    AboutDlg about;
    QCOMPARE(about.objectName(), QStringLiteral("About"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    // Equal minimum and maximum sizes keep the box from being resized.
    QCOMPARE(about.minimumSize(), QSize(336, 160));
    QCOMPARE(about.maximumSize(), QSize(336, 160));
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));

    auto *label = about.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(label);
    QCOMPARE(label->geometry(), QRect(30, 40, 281, 40));
    QCOMPARE(label->font().pointSize(), 12);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(label->text(), QStringLiteral("V5.1.5   Date 2014-10-17"));

    auto *button = about.findChild<QPushButton *>(QStringLiteral("pushButton"));
    QVERIFY(button);
    QCOMPARE(button->geometry(), QRect(130, 110, 75, 31));
    QCOMPARE(button->minimumSize(), QSize(75, 31));
    QCOMPARE(button->text(), QStringLiteral("OK"));
}

void TestAbout::screenshot()
{
    AboutDlg about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QImage shot = about.grab().toImage();
    // The image matches the widget size, so widget coordinates can be used directly as pixel
    // coordinates below.
    QCOMPARE(shot.size(), QSize(336, 160));

    // Nothing is drawn above the label: the background is plain.
    QCOMPARE(TraySupport::darkPixels(shot, QRect(0, 0, 336, 38)), 0);

    // The version text is centred in its label.
    const QRect labelRect(30, 40, 281, 40);
    QVERIFY(TraySupport::darkPixels(shot, labelRect) > 50);
    int left = -1;
    int right = -1;
    // One-pixel columns are scanned to find the first and last that hold dark pixels, which are
    // the text's outer edges.
    for (int x = labelRect.left(); x <= labelRect.right(); ++x) {
        if (TraySupport::darkPixels(shot, QRect(x, labelRect.top(), 1, labelRect.height())) > 0) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    // The text must start beyond x 40. This also fails if no dark column was found, as left is
    // then still -1.
    QVERIFY(left > labelRect.left() + 10);
    // The label's centre is x 170, so the middle of the text may lie from 167 to 173.
    QVERIFY(qAbs((left + right) / 2 - labelRect.center().x()) <= 3);

    // The button shows its text.
    QVERIFY(TraySupport::darkPixels(shot, QRect(130, 110, 75, 31).adjusted(20, 8, -20, -8)) > 10);
}

void TestAbout::okEndsTheModalRun()
{
    AboutDlg about;
    // Proves that the handler ran, so the dialog did not end for some other reason.
    bool clicked = false;
    TraySupport::whenVisible<AboutDlg>([&clicked](AboutDlg *shown) {
        clicked = true;
        QTest::mouseClick(shown->okButton(), Qt::LeftButton);
    });
    about.exec();
    QVERIFY(clicked);
    QVERIFY(!about.isVisible());
}

void TestAbout::trayActionRunsTheBox()
{
    TraySupport::Fixture fixture;
    Tray tray;
    // The text is copied out while the box is up, because the box is gone once trigger() returns.
    QString shownText;
    TraySupport::whenVisible<AboutDlg>([&shownText](AboutDlg *shown) {
        QVERIFY(shown->isModal());
        shownText = shown->label()->text();
        shown->okButton()->click();
    });
    tray.aboutAction()->trigger();
    QCOMPARE(shownText, QStringLiteral("V5.1.5   Date 2014-10-17"));
    // The box exists only while it runs.
    const auto leftOver = QApplication::topLevelWidgets();
    for (QWidget *w : leftOver)
        QVERIFY(!qobject_cast<AboutDlg *>(w));
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
