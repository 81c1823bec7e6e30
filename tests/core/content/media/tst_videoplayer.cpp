// The video player window and its controller bar: the time text, the
// controller's place under the video, state handling, the seek slider, the
// window drag, the software video mode and the install command's back end.
#include "content/media/mediatool.h"
#include "content/media/progressbarstyle.h"
#include "content/media/ui_mediatool.h"
#include "content/media/videoplayer.h"

#include <QBoxLayout>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QtTest>
#include <phonon/VideoWidget>
#include <phonon/VolumeSlider>

namespace {

// A controller whose medium stands where the test says.
class PositionedTool : public MediaTool
{
public:
    // Handed out by the currentTime override below, so a case sets it before the slot that reads
    // it; nothing advances it on its own.
    qint64 position = 0;

protected:
    qint64 currentTime() const override { return position; }
};

// QIcon has no comparison, so the icon is rendered at the buttons' 28 x 28. The fixed format
// matters because QImage equality is false for two formats even with equal pixels.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(28, 28)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Compares rendered pixels, with both sides going through the same rendering, so scaling affects
// them alike.
bool showsIcon(const QToolButton *button, const char *resource)
{
    return iconImage(button->icon()) == iconImage(QIcon(QLatin1String(resource)));
}

// Takes a global position because the dragged window moves between events while the mouse path
// stays fixed on the screen. sendEvent delivers at once, so the caller can check the result on the
// next line.
void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, const QPoint &global)
{
    // On a release Qt no longer counts the released button among the held ones; press and move
    // report it as held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The local position is worked out anew at each call, from where the previous event left the
    // widget.
    QMouseEvent event(type, w->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

class TestVideoPlayer : public QObject
{
    Q_OBJECT
private slots:
    void timeText_data();
    void timeText();
    void formIsBuiltAsDrawn();
    void controllerSitsCentredBelowTheVideo_data();
    void controllerSitsCentredBelowTheVideo();
    void playerOwnsItsController();
    void showingPosition();
    void statesDriveTheBar();
    void pausingInTheLastSecondShowsTheEnd_data();
    void pausingInTheLastSecondShowsTheEnd();
    void slotsWithoutMediaDoNothing();
    void sliderSeeksOnReleaseAndJumpsOnLeftClick();
    void dragMovesWithTheLeftButtonOnly_data();
    void dragMovesWithTheLeftButtonOnly();
    void softwareVideoModeUnlessTheHostChose();
    void installCommandHasTheGstreamerBackEnd();
};

void TestVideoPlayer::timeText_data()
{
    QTest::addColumn<qint32>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << QStringLiteral("00:00:00");
    // 3725000 ms is 3600000 + 120000 + 5000: one hour, two minutes, five seconds.
    QTest::newRow("hour, minutes, seconds") << 3725000 << QStringLiteral("01:02:05");
    QTest::newRow("a minute and one") << 61000 << QStringLiteral("00:01:01");
    QTest::newRow("seconds truncate") << 59999 << QStringLiteral("00:00:59");
    // The hours take a third digit instead of wrapping: 360000000 / 3600000 = 100. The value still
    // fits the 32-bit column.
    QTest::newRow("hundred hours") << 360000000 << QStringLiteral("100:00:00");
}

void TestVideoPlayer::timeText()
{
    QFETCH(qint32, ms);
    QFETCH(QString, text);
    QCOMPARE(mediaTimeText(ms), text);
}

// Pins the built form to literal values, so a deliberate change of the layout, a colour or an icon
// has to be made here as well.
void TestVideoPlayer::formIsBuiltAsDrawn()
{
    MediaTool tool;
    Ui_MediaTool *ui = tool.form();
    QCOMPARE(tool.objectName(), QStringLiteral("MediaTool"));
    QCOMPARE(tool.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(tool.size(), QSize(457, 88));
    // Equal minimum and maximum pin the height to 88; the width stays free, which the slider case
    // uses to widen the bar to 600.
    QCOMPARE(tool.minimumHeight(), 88);
    QCOMPARE(tool.maximumHeight(), 88);
    QCOMPARE(tool.styleSheet(), QStringLiteral("background: rgba(0, 0, 0, 255);"));
    QCOMPARE(ui->verticalLayout_2->contentsMargins(), QMargins(3, 0, 3, 3));
    QCOMPARE(ui->verticalLayout->spacing(), 0);
    QCOMPARE(ui->horizontalLayout->spacing(), 2);
    QCOMPARE(ui->progressBar->orientation(), Qt::Horizontal);
    QCOMPARE(ui->progressBar->minimumHeight(), 23);
    QCOMPARE(ui->progressBar->maximumHeight(), 23);
    QVERIFY(ui->progressBar->styleSheet().startsWith(
        QStringLiteral("QSlider::groove:horizontal {\nbackground: rgba(0, 0, 0, 0);\n")));
    QVERIFY(ui->progressBar->styleSheet().contains(QStringLiteral("url(:/mediatool_bar1.png)")));
    QVERIFY(ui->progressBar->styleSheet().contains(QStringLiteral("QSlider::add-page:horizontal {\t\n")));
    // The slider counts in milliseconds, so one step is five seconds.
    QCOMPARE(ui->progressBar->singleStep(), 5000);
    // Without tracking the value changes only when the handle is let go. The seek on release and
    // the tick that moves just the handle both rest on this.
    QVERIFY(!ui->progressBar->hasTracking());
    QCOMPARE(ui->timeLabel->size(), QSize(110, 21));
    QCOMPARE(ui->timeLabel->font().pointSize(), 9);
    QCOMPARE(ui->timeLabel->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 255, 255));
    QCOMPARE(ui->timeLabel->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(120, 120, 120));
    QCOMPARE(ui->timeLabel->text(), QStringLiteral("00:00:00/00:00:00"));
    // The close button stays out of the loop; further down it only has to have some icon that
    // renders.
    for (QToolButton *b : {ui->stopBtn, ui->playBtn, ui->cameraBtn}) {
        QCOMPARE(b->iconSize(), QSize(28, 28));
        QVERIFY(b->autoRaise());
        QVERIFY(!b->autoRepeat());
        QVERIFY(b->text().isEmpty());
    }
    QVERIFY(showsIcon(ui->stopBtn, ":/mediatool_stop.png"));
    QVERIFY(showsIcon(ui->playBtn, ":/mediatool_play.png"));
    QVERIFY(showsIcon(ui->cameraBtn, ":/mediatool_camera.png"));
    QVERIFY(!iconImage(ui->closeBtn->icon()).isNull());
    QCOMPARE(ui->volumeBar->minimumSize(), QSize(110, 22));
    QCOMPARE(ui->volumeBar->maximumSize(), QSize(110, 22));

    // The camera button asks for a snapshot.
    QSignalSpy snapshot(&tool, &MediaTool::snapshot);
    // click() emits before it returns, so the spy can be read without an event loop.
    ui->cameraBtn->click();
    QCOMPARE(snapshot.count(), 1);
}

// A QRect built from two points includes both of them, so x 100 to 899 is 800 wide. The expected x
// adds the video's left edge to the centring offset, 100 + 171 = 271, and y is the bottom edge
// plus 24: 500 gives 524 and 99 gives 123.
void TestVideoPlayer::controllerSitsCentredBelowTheVideo_data()
{
    QTest::addColumn<QRect>("video");
    QTest::addColumn<QPoint>("at");
    // x 100 to 899, bottom 500: (800 - 457) / 2 = 171.
    QTest::newRow("wider video") << QRect(QPoint(100, 200), QPoint(899, 500)) << QPoint(271, 524);
    // (300 - 457) / 2 = -78.5 truncates toward zero.
    QTest::newRow("narrower video") << QRect(QPoint(0, 0), QPoint(299, 99)) << QPoint(-78, 123);
}

void TestVideoPlayer::controllerSitsCentredBelowTheVideo()
{
    QFETCH(QRect, video);
    QFETCH(QPoint, at);
    VideoPlayer player;
    // The data rows are computed for this width; if it changes, their x values change too.
    QCOMPARE(player.mediaTool()->width(), 457);
    player.adjustControllerPos(video);
    QCOMPARE(player.mediaTool()->pos(), at);
}

// The controller is a window without a parent, so no parent's destructor deletes it and the player
// has to. The inner scope ends the player's life before the last check.
void TestVideoPlayer::playerOwnsItsController()
{
    // QPointer turns null when its object is destroyed, which makes the check after the scope
    // possible.
    QPointer<MediaTool> tool;
    {
        VideoPlayer player;
        tool = player.mediaTool();
        QVERIFY(tool);
        QVERIFY(!tool->parentWidget());
        const Qt::WindowFlags flags = tool->windowFlags();
        // Qt::Tool shares bits with other window types, so the type is masked out and compared
        // whole; a plain AND would also accept a popup.
        QVERIFY((flags & Qt::WindowType_Mask) == Qt::Tool);
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        // Shown at once.
        QVERIFY(tool->isVisible());
        QCOMPARE(player.videoWidget()->parentWidget(), &player);

        // Closing must only hide the controller: the same pointer is shown again right after.
        tool->close();
        player.showController();
        QVERIFY(tool->isVisible());
        // Closed a second time so that the player's own show() has to bring it back, without a
        // call of showController.
        tool->close();
        player.resize(320, 240);
        player.show();
        QVERIFY(tool->isVisible());
        // The video fills the window.
        QCOMPARE(player.videoWidget()->size(), QSize(320, 240));
        // A second size proves that the video follows the window and was not just sized once when
        // shown.
        player.resize(400, 300);
        QCOMPARE(player.videoWidget()->size(), QSize(400, 300));

        // The camera button reaches the player's signal.
        QSignalSpy snapshot(&player, &VideoPlayer::snapshot);
        tool->form()->cameraBtn->click();
        QCOMPARE(snapshot.count(), 1);

        // Set up, never started.
        QVERIFY(player.hideTimer().isSingleShot());
        QCOMPARE(player.hideTimer().interval(), 5000);
        QVERIFY(!player.hideTimer().isActive());
    }
    QVERIFY(!tool);
}

// Separates the slider's two numbers: sliderPosition is where the handle stands, value is what a
// seek is read from.
void TestVideoPlayer::showingPosition()
{
    PositionedTool tool;
    Ui_MediaTool *ui = tool.form();
    tool.position = 0;
    tool.totalTimeChanged(61000);
    QCOMPARE(tool.totalTime(), qint64(61000));
    // The total becomes the slider's maximum unchanged, in milliseconds; 61000 reads as 00:01:01
    // in the label.
    QCOMPARE(ui->progressBar->maximum(), 61000);
    QCOMPARE(ui->progressBar->value(), 0);
    QCOMPARE(ui->timeLabel->text(), QStringLiteral("00:00:00/00:01:01"));

    // The tick moves the handle and the text, not the value (no seek).
    tool.position = 12500;
    tool.tick();
    QCOMPARE(ui->progressBar->sliderPosition(), 12500);
    // A changed value would count as a seek, so playback itself must leave it at 0 while the
    // handle is at 12500.
    QCOMPARE(ui->progressBar->value(), 0);
    QCOMPARE(ui->timeLabel->text(), QStringLiteral("00:00:12/00:01:01"));
}

// One controller goes through a chain of states, each step starting from what the last one left,
// so the order of the calls matters. The new state is the first argument, the old one the second.
void TestVideoPlayer::statesDriveTheBar()
{
    PositionedTool tool;
    Ui_MediaTool *ui = tool.form();
    tool.totalTimeChanged(61000);
    tool.show();
    tool.position = 30000;

    // The end of loading reads as stopped: the bar stays.
    tool.mediaStateChanged(Phonon::StoppedState, Phonon::LoadingState);
    QVERIFY(tool.isVisible());

    tool.mediaStateChanged(Phonon::PlayingState, Phonon::StoppedState);
    QVERIFY(tool.isTicking());
    QVERIFY(showsIcon(ui->playBtn, ":/mediatool_pause.png"));

    // Buffering counts as playing: the ticks go on and the button keeps offering pause.
    tool.mediaStateChanged(Phonon::BufferingState, Phonon::PlayingState);
    QVERIFY(tool.isTicking());
    QVERIFY(showsIcon(ui->playBtn, ":/mediatool_pause.png"));

    tool.mediaStateChanged(Phonon::PausedState, Phonon::PlayingState);
    QVERIFY(!tool.isTicking());
    QVERIFY(showsIcon(ui->playBtn, ":/mediatool_play.png"));
    QVERIFY(tool.isVisible());

    tool.mediaStateChanged(Phonon::PlayingState, Phonon::PausedState);
    // Ticks leave the value at 0, so it is set by hand to make the return to 0 visible.
    ui->progressBar->setValue(30000);
    // Stop: back to 0, the controller closes.
    tool.mediaStateChanged(Phonon::StoppedState, Phonon::PlayingState);
    QVERIFY(!tool.isTicking());
    QCOMPARE(ui->progressBar->value(), 0);
    // The position still says 30000 here, so the zero in the text comes from the stop and not from
    // reading the medium.
    QCOMPARE(ui->timeLabel->text(), QStringLiteral("00:00:00/00:01:01"));
    QVERIFY(showsIcon(ui->playBtn, ":/mediatool_play.png"));
    QVERIFY(!tool.isVisible());

    // An error stops the ticks and says so; the window stays.
    tool.show();
    tool.mediaStateChanged(Phonon::PlayingState, Phonon::StoppedState);
    // Has to be registered before the message is sent and must match it letter for letter; Qt Test
    // fails the case if the message never comes.
    QTest::ignoreMessage(QtCriticalMsg, "Play video error occured: 0");
    tool.mediaStateChanged(Phonon::ErrorState, Phonon::PlayingState);
    QVERIFY(!tool.isTicking());
    QVERIFY(tool.isVisible());
}

// The limit is strict: 61000 - 60001 = 999 is under a second and jumps to the end, 61000 - 60000 =
// 1000 does not. The slider column is the value, not the handle, so the last row expects 0
// although the tick moved the handle to 60000.
void TestVideoPlayer::pausingInTheLastSecondShowsTheEnd_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("text");
    QTest::newRow("500 ms left") << qint64(60500) << 61000 << QStringLiteral("00:01:01/00:01:01");
    QTest::newRow("999 ms left") << qint64(60001) << 61000 << QStringLiteral("00:01:01/00:01:01");
    // The text of the last tick stays.
    QTest::newRow("a second left") << qint64(60000) << 0 << QStringLiteral("00:01:00/00:01:01");
}

void TestVideoPlayer::pausingInTheLastSecondShowsTheEnd()
{
    QFETCH(qint64, position);
    QFETCH(int, slider);
    QFETCH(QString, text);
    PositionedTool tool;
    tool.totalTimeChanged(61000);
    tool.position = position;
    // Puts the current time into the label first; the row that does not jump expects to find that
    // text unchanged after the pause.
    tool.tick();
    tool.mediaStateChanged(Phonon::PausedState, Phonon::PlayingState);
    QCOMPARE(tool.form()->progressBar->value(), slider);
    QCOMPARE(tool.form()->timeLabel->text(), text);
}

// A controller without a media object must take each of these calls without a crash and leave the
// time text as built.
void TestVideoPlayer::slotsWithoutMediaDoNothing()
{
    MediaTool tool;
    QVERIFY(!tool.mediaObject());
    tool.playPause();
    tool.stop();
    tool.seek(5000);
    tool.tick();
    QCOMPARE(tool.form()->timeLabel->text(), QStringLiteral("00:00:00/00:00:00"));
}

void TestVideoPlayer::sliderSeeksOnReleaseAndJumpsOnLeftClick()
{
    ProgressBarStyle style;
    QCOMPARE(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));
    // The style answers just the one hint itself; others have to come from the base style
    // unchanged.
    QCOMPARE(style.styleHint(QStyle::SH_Slider_PageSetButtons),
             style.baseStyle()->styleHint(QStyle::SH_Slider_PageSetButtons));

    MediaTool tool;
    tool.resize(600, 88);
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    QSlider *slider = tool.form()->progressBar;
    // The slider also has a style sheet, which Qt wraps around the widget's style. Asking through
    // the slider shows that the hint still gets through.
    QCOMPARE(slider->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons, nullptr, slider), int(Qt::LeftButton));
    // Three quarters of 60000 is 45000; the bounds of 40000 and 50000 leave room for the handle's
    // width and the margins.
    slider->setRange(0, 60000);
    QSignalSpy values(slider, &QSlider::valueChanged);

    // A left click at three quarters jumps there (not a page step) and
    // seeks once.
    const int y = slider->height() / 2;
    const QPoint at(slider->width() * 3 / 4, y);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
    // The handle has jumped at the press already, but the value waits for the release, hence the
    // single signal counted after it.
    QVERIFY(slider->sliderPosition() > 40000);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(values.count(), 1);
    QVERIFY(slider->value() > 40000 && slider->value() < 50000);

    // A drag of the handle seeks once, at the release.
    values.clear();
    // The drag starts where the click left the handle, so the press takes hold of it.
    const QPoint from(slider->width() * 3 / 4, y);
    const QPoint to(slider->width() / 4, y);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
    // The last step can stop up to 19 pixels short of the target, so the end value, about 15000,
    // is checked against a bound and not exactly.
    for (int x = from.x(); x >= to.x(); x -= 20) {
        // A real move names no button as its cause and reports the left one as held; the slider
        // follows only such moves.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), slider->mapToGlobal(QPoint(x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
    }
    QCOMPARE(values.count(), 0);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(values.count(), 1);
    QVERIFY(slider->value() < 20000);
}

// The path runs from (400, 400) to (430, 380), so a followed drag ends at (30, -20) from its
// start.
void TestVideoPlayer::dragMovesWithTheLeftButtonOnly_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("left") << int(Qt::LeftButton) << QPoint(30, -20);
    QTest::newRow("right") << int(Qt::RightButton) << QPoint(0, 0);
    QTest::newRow("middle") << int(Qt::MiddleButton) << QPoint(0, 0);
}

void TestVideoPlayer::dragMovesWithTheLeftButtonOnly()
{
    QFETCH(int, button);
    QFETCH(QPoint, moved);
    MediaTool tool;
    tool.move(200, 300);
    // Only the difference to this point is checked, wherever the window actually was put.
    const QPoint start = tool.pos();
    const Qt::MouseButton b = Qt::MouseButton(button);
    sendMouse(&tool, QEvent::MouseButtonPress, b, QPoint(400, 400));
    sendMouse(&tool, QEvent::MouseMove, b, QPoint(410, 390));
    // The second move catches offsets added up twice: summing each distance from the press would
    // give (40, -30) instead of (30, -20).
    sendMouse(&tool, QEvent::MouseMove, b, QPoint(430, 380));
    sendMouse(&tool, QEvent::MouseButtonRelease, b, QPoint(430, 380));
    QCOMPARE(tool.pos() - start, moved);
    QVERIFY(!tool.isDragging());
    // After the release moves change nothing.
    sendMouse(&tool, QEvent::MouseMove, Qt::NoButton, QPoint(500, 500));
    QCOMPARE(tool.pos() - start, moved);
}

// The variable belongs to the whole process, so the value found is put back at the end for
// whatever runs afterwards.
void TestVideoPlayer::softwareVideoModeUnlessTheHostChose()
{
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the restore below tells them apart.
    const QByteArray saved = qgetenv("PHONON_GST_VIDEOMODE");
    qputenv("PHONON_GST_VIDEOMODE", "xwindow");
    VideoPlayer::prepareVideoMode();
    QCOMPARE(qgetenv("PHONON_GST_VIDEOMODE"), QByteArray("xwindow"));

    qunsetenv("PHONON_GST_VIDEOMODE");
    {
        // Building a player is enough to set the mode; no explicit call of prepareVideoMode is
        // made.
        VideoPlayer player;
        QCOMPARE(qgetenv("PHONON_GST_VIDEOMODE"), QByteArray("software"));
    }
    if (saved.isNull())
        qunsetenv("PHONON_GST_VIDEOMODE");
    else
        qputenv("PHONON_GST_VIDEOMODE", saved);
}

void TestVideoPlayer::installCommandHasTheGstreamerBackEnd()
{
    QFile script(QStringLiteral(QB_FIXTURES_DIR "/../../scripts/install-deps"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    const int from = text.indexOf(QStringLiteral("PACKAGES=("));
    // The list ends at the first closing bracket after its start, so the array in the script must
    // not hold one earlier, not even in a comment.
    const int to = text.indexOf(QLatin1Char(')'), from);
    QVERIFY(from >= 0 && to > from);
    // 10 is the length of "PACKAGES=(", so the text between the brackets is split at white space
    // into one entry for each package.
    const QStringList packages =
        text.mid(from + 10, to - from - 10).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const char *needed : {"libphonon4qt5-dev", "phonon4qt5-backend-gstreamer", "gstreamer1.0-plugins-base",
                               "gstreamer1.0-plugins-good", "gstreamer1.0-libav", "mplayer", "ffmpeg"})
        QVERIFY2(packages.contains(QLatin1String(needed)), needed);
    // Needed packages must match a whole entry, while this ban looks for the text anywhere in a
    // name.
    for (const QString &p : packages)
        QVERIFY2(!p.contains(QStringLiteral("backend-null")), qPrintable(p));
}

// The class with Q_OBJECT is defined in a source file, so its generated meta-object code has to be
// included at the end.
QTEST_MAIN(TestVideoPlayer)
#include "tst_videoplayer.moc"
