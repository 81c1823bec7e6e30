// Every dialog and calibration screen in every language, photographed into
// the build folder (screenshots/<run>/<language>/<name>.png), with no text
// cut: each label's size hint fits its widget, each widget lies inside its
// parent, and each window fits the screen. CTest runs it on the offscreen
// platform and under a virtual X server at 96, 120 and 192 dpi (there
// QB_EXPECT_DPI names the desktop's setting, which the test checks took
// effect).
#include "app/graphicalsession.h"
#include "calibration/calibrationwidget.h"
#include "ui/aboutdlg.h"
#include "ui/advancesettingdlg.h"
#include "ui/formfit.h"
#include "ui/settingdlg.h"
#include "ui/translator.h"

#include "tst_traysupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include <memory>

using TraySupport::Fixture;

namespace {

// QB_SCREENSHOT_DIR wins when it is set and not empty. Otherwise the folder is a sibling of the
// program's own: a program in /build/bin on the offscreen platform writes to
// /build/screenshots/offscreen. Both the program's path and the platform name need the application
// object to exist.
QString outputDir()
{
    const QString dir = qEnvironmentVariable("QB_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        return dir;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/")
                           + QGuiApplication::platformName());
}

// Names a widget well enough to find it in a failure message; widgets other than labels and
// buttons get an empty text between the quotes.
QString describe(const QWidget *w)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    return QStringLiteral("%1 \"%2\" %3x%4 at %5,%6")
        .arg(w->objectName(), text)
        .arg(w->width())
        .arg(w->height())
        .arg(w->x())
        .arg(w->y());
}

// Every text of `window` whole; the faults found, one a line.
QStringList cutTexts(const QWidget *window)
{
    QStringList faults;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        // Asks whether the widget would show if `window` did, so a widget hidden on purpose, or
        // inside a hidden parent, can't cause a fault.
        if (!w->isVisibleTo(window))
            continue;
        // A child never reaches out of its parent, where it would be cut.
        const QWidget *parent = w->parentWidget();
        // geometry() is in the parent's coordinates, so the parent's area is a rectangle of its
        // size at the origin. A child exactly as large as its parent still passes. Direct children
        // of the window are handled by the next check, which words the fault differently.
        if (parent && !parent->isWindow() && !QRect(QPoint(), parent->size()).contains(w->geometry()))
            faults << QStringLiteral("outside %1: %2").arg(parent->objectName(), describe(w));
        if (parent && parent->isWindow() && !QRect(QPoint(), parent->size()).contains(w->geometry()))
            faults << QStringLiteral("outside the window: %1").arg(describe(w));
        // An invalid size means there is no text to measure; such a widget skips the size hint
        // checks as well.
        const QSize need = FormFit::textSize(w);
        if (!need.isValid())
            continue;
        if (need.width() > w->width() || need.height() > w->height())
            faults << QStringLiteral("needs %1x%2: %3").arg(need.width()).arg(need.height()).arg(describe(w));
        // Labels also by their own size hint, check boxes by its width.
        const QSize hint = w->sizeHint();
        // Labels that wrap are left out: their text can take several shapes, and the hint
        // describes just one of them, not the one the label was given.
        if (qobject_cast<const QLabel *>(w) && !static_cast<const QLabel *>(w)->wordWrap()) {
            if (hint.width() > w->width() || hint.height() > w->height())
                faults << QStringLiteral("size hint %1x%2: %3").arg(hint.width()).arg(hint.height()).arg(describe(w));
        } else if (qobject_cast<const QCheckBox *>(w)) {
            if (hint.width() > w->width())
                faults << QStringLiteral("size hint %1x%2: %3").arg(hint.width()).arg(hint.height()).arg(describe(w));
        }
    }
    return faults;
}

} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dialogs_data();
    void dialogs();
    void calibrationScreens_data();
    void calibrationScreens();

private:
    void useLanguage(const QString &locale);
    void save(QWidget *w, const QString &locale, const QString &name);

    // The fixture is declared first so that it is destroyed last, after the translator, the same
    // order cleanup() uses.
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<Translator> m_translator;
};

void TestScreenshots::initTestCase()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // Gives 0 when the variable is unset or not a number, and the check is then skipped, as in a
    // plain run by hand.
    const int expected = qEnvironmentVariableIntValue("QB_EXPECT_DPI");
    if (expected > 0) {
        // The desktop's setting reached the program: scaled pixels times
        // the font resolution give the dots per inch asked for.
        const double dpi = screen->logicalDotsPerInch() * screen->devicePixelRatio();
        QVERIFY2(qAbs(dpi - expected) < 1.0, qPrintable(QStringLiteral("dpi %1").arg(dpi)));
    }
    QVERIFY(QDir().mkpath(outputDir()));
}

// Runs before each data row, so no row sees settings or catalogues left behind by another.
void TestScreenshots::init()
{
    m_fixture.reset(new Fixture);
    // The catalogues the build made, as the program finds them.
    const QString built = TraySupport::builtCatalogues();
    for (const QString &name : QDir(built).entryList({QStringLiteral("*.qm")}))
        QVERIFY(TraySupport::copyCatalogue(name, m_fixture->translationsDir(), name));
}

void TestScreenshots::cleanup()
{
    // The translator goes before the fixture whose folder its catalogues were copied to.
    m_translator.reset();
    m_fixture.reset();
}

// Call this before building a window, so that its texts are already translated when it is laid out
// and measured.
void TestScreenshots::useLanguage(const QString &locale)
{
    m_translator.reset(new Translator);
    m_translator->loadLocale(locale);
}

// A failed check in here returns from save() alone: the test is marked as failed, but the caller
// carries on with its own checks.
void TestScreenshots::save(QWidget *w, const QString &locale, const QString &name)
{
    const QString dir = outputDir() + QLatin1Char('/') + locale;
    QVERIFY(QDir().mkpath(dir));
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // grab() renders the widget itself instead of copying the screen, so it works on the offscreen
    // platform and with other windows on top.
    QVERIFY2(w->grab().save(path), qPrintable(path));
}

void TestScreenshots::dialogs_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("dialog");
    for (const char *locale : {"en_US", "de", "zh_CN"}) {
        // Three languages by three dialogs make nine rows, with names such as "de about".
        for (const char *dialog : {"setting", "advance", "about"})
            QTest::addRow("%s %s", locale, dialog) << QString::fromLatin1(locale) << QString::fromLatin1(dialog);
    }
}

void TestScreenshots::dialogs()
{
    QFETCH(QString, locale);
    QFETCH(QString, dialog);
    useLanguage(locale);
    std::unique_ptr<QDialog> window;
    if (dialog == QLatin1String("setting"))
        window.reset(new SettingDlg);
    else if (dialog == QLatin1String("advance"))
        window.reset(new AdvanceSettingDlg);
    else
        window.reset(new AboutDlg);
    window->show();
    // Sizes and positions are judged once the window is exposed, when showing it can no longer
    // change them.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Saved before the checks, so a dialog that fails them still leaves its picture to look at.
    save(window.get(), locale, dialog);

    const QStringList faults = cutTexts(window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The available area leaves out panels and task bars, where the desktop reserves room for
    // them.
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(window->width() <= screen.width() && window->height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(window->width()).arg(window->height())));
}

void TestScreenshots::calibrationScreens_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *locale : {"en_US", "de", "zh_CN"})
        QTest::newRow(locale) << QString::fromLatin1(locale);
}

void TestScreenshots::calibrationScreens()
{
    QFETCH(QString, locale);
    useLanguage(locale);
    CalibrationWidget screen;
    screen.showOnPrimaryScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The record gets the size the widget really has on this screen, which is known only after it
    // was shown and before the first picture is taken.
    g_config->screenWidth = screen.width();
    g_config->screenHeight = screen.height();
    g_config->locate_screen_points = 9;
    const QRect whole(QPoint(), screen.size());

    screen.setState(CalibrationWidget::ScreenKind, 4, 40);
    save(&screen, locale, QStringLiteral("calibration-screen"));

    for (int step = 0; step < 4; ++step) {
        screen.setState(CalibrationWidget::ShortcutKind, step, step == 1 ? 30 : 0);
        // Steps count from 0 in the code but from 1 in the file names: step 0 is saved as
        // calibration-shortcut-1.png.
        save(&screen, locale, QStringLiteral("calibration-shortcut-%1").arg(step + 1));
        const QString text = CalibrationWidget::promptText(step);
        QVERIFY(!text.isEmpty());
        const QRect box = CalibrationWidget::promptTextRect(step, screen.size(), screen.fontMetrics());
        // boundingRect() lays the text out inside the box but returns a larger rectangle when it
        // doesn't fit, so a result reaching out of the box means cut text.
        const QRect bounds = screen.fontMetrics().boundingRect(box, CalibrationWidget::promptTextFlags, text);
        QVERIFY2(whole.contains(box) && box.contains(bounds), qPrintable(text));
    }

    screen.setFailureShown(true);
    save(&screen, locale, QStringLiteral("calibration-failed"));
    QFont font = screen.font();
    font.setPointSize(20);
    // A tenth of the width stays free on each side: at 1920 pixels the text gets 1536, starting at
    // 192.
    const QRect area = whole.adjusted(screen.width() / 10, 0, -screen.width() / 10, 0);
    // Measured for this widget, so the 20 points turn into pixels at its resolution: about 27 at
    // 96 dpi and twice that at 192.
    const QRect bounds = QFontMetrics(font, &screen)
                             .boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, CalibrationWidget::failureText());
    QVERIFY2(whole.contains(bounds), qPrintable(CalibrationWidget::failureText()));
}

// Written out instead of using QTEST_MAIN, which would create the application at once: Qt settles
// its scaling while the application object is built, so the preparation has to come before it.
int main(int argc, char *argv[])
{
    // As the program starts: following the desktop's scale.
    GraphicalSession::prepareScaling();
    QApplication app(argc, argv);
    TestScreenshots test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenshots.moc"
