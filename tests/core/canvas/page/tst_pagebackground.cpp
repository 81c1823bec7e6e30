// The three background layers of a page (colour, tiled texture, fitted
// picture), the dialogs that set them, the one setting they keep and the
// item made background.
#include "canvas/page/backgroundimageitem.h"
#include "canvas/page/backgroundtextureitem.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/abstractundocommand.h"
#include "commands/undocommandtype.h"
#include "pagefixture.h"
#include "platform/coreplatform.h"
#include "platform/coresettings.h"
#include "platform/platformdialogs.h"
#include "testitem.h"

#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The format is fixed so that images can be compared directly. Pictures read from a file are
// converted to it first, as loading may choose another one.
QImage solid(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// What the dialogs are asked and answer.
struct DialogScript
{
    // Left invalid, it plays a user who cancels the colour dialog.
    QColor color;
    // Left empty, it plays a user who cancels the file dialog.
    QString file;
    QString caption;
    QString dir;
    QString filter;
    // Counts the dialogs of both kinds since the last init().
    int asked = 0;
} g_dialogs;

QColor answerColor(const QColor &initial)
{
    ++g_dialogs.asked;
    // A colour dialog has no caption here, so the field carries the colour the dialog was opened
    // with.
    g_dialogs.caption = initial.name();
    return g_dialogs.color;
}

QString answerFile(const QString &caption, const QString &dir, const QString &filter)
{
    ++g_dialogs.asked;
    g_dialogs.caption = caption;
    g_dialogs.dir = dir;
    g_dialogs.filter = filter;
    return g_dialogs.file;
}

// The cast is unchecked: every command looked at must be an AbstractUndoCommand and the index must
// be in range, so check the stack's count first.
int commandType(const QUndoStack &stack, int index)
{
    return static_cast<const AbstractUndoCommand *>(stack.command(index))->type();
}
} // namespace

class TestPageBackground : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void fitModes_data();
    void fitModes();
    void viewResizeRefitsKeepingTheAspect();
    void textureTilesWithTheContent();
    void shownPictureComesAndGoes();
    void temporaryFiles();
    void settingsFile();
    void chooseBackgroundImage();
    void clearBackgroundImageAgainAndAgain();
    void chooseAndClearTexture();
    void colourDialog();
    void itemBecomesTheBackground();

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    // Choosing a picture changes the current directory of the whole process, so the one at the
    // start is kept to go back to.
    QString m_startDir;
};

void TestPageBackground::initTestCase()
{
    QVERIFY(m_home.isValid());
    m_oldHome = qgetenv("HOME");
    // The settings file lies under HOME. Pointing that at a temporary directory keeps the tests
    // away from the user's real settings.
    qputenv("HOME", m_home.path().toLocal8Bit());
    m_startDir = QDir::currentPath();
    PlatformDialogs::setColorFunction(answerColor);
    PlatformDialogs::setOpenFileFunction(answerFile);
    TestItem::registerKind();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestPageBackground::init()
{
    // Runs before each test function and each data row. The script and the settings file outlive a
    // single test, so without this a folder remembered by one would decide where the next one's
    // dialog opens.
    g_dialogs = DialogScript();
    QFile::remove(CoreSettings::filePath());
}

void TestPageBackground::cleanupTestCase()
{
    PlatformDialogs::setColorFunction(nullptr);
    PlatformDialogs::setOpenFileFunction(nullptr);
    // The current directory may still be a folder that a test chose, so it is set back before the
    // temporary home is removed.
    QDir::setCurrent(m_startDir);
    qputenv("HOME", m_oldHome);
}

void TestPageBackground::fitModes_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QPoint>("topLeft"); // on the 800 x 600 page
    // Mode 0 takes the smaller scale: 400x400 on 800x600 allows 2 across and 1.5 down, so it
    // becomes 600x600 with (800 - 600) / 2 = 100 free on the left. The wide picture gets 2 and
    // leaves 200 above.
    QTest::newRow("0 keeps inside") << QSize(400, 400) << 0 << QSize(600, 600) << QPoint(100, 0);
    QTest::newRow("0, wide picture") << QSize(400, 100) << 0 << QSize(800, 200) << QPoint(0, 200);
    QTest::newRow("1 stretches") << QSize(400, 400) << 1 << QSize(800, 600) << QPoint(0, 0);
    // Mode 2 takes the larger scale instead, 2, so the picture is 800x800 and starts at (600 -
    // 800) / 2 = -100, cut off at top and bottom.
    QTest::newRow("2 covers") << QSize(400, 400) << 2 << QSize(800, 800) << QPoint(0, -100);
    // With an unknown mode nothing is shown, though the page still keeps the picture it was given.
    QTest::newRow("other, first picture") << QSize(400, 400) << 5 << QSize(0, 0) << QPoint();
}

void TestPageBackground::fitModes()
{
    QFETCH(QSize, picture);
    QFETCH(int, mode);
    QFETCH(QSize, shown);
    QFETCH(QPoint, topLeft);
    WorkSpace page(0, 0, 800, 600);
    page.setBackgroundColor(Qt::white);
    page.setBackgroundImage(solid(picture.width(), picture.height(), Qt::green), mode);
    // shownImage() is the fitted picture, while backgroundImage() stays the original in its own
    // size.
    QCOMPARE(page.backgroundImageItem()->shownImage().size(), shown);
    QCOMPARE(page.backgroundImage().size(), picture);
    // The mode of the setter is not the page's fit mode.
    QCOMPARE(page.backgroundImageType(), 0);

    const QImage image = renderPage(page);
    // A null rect contains no point, so every probe then expects the white page.
    const QRect area = shown.isEmpty() ? QRect() : QRect(topLeft, shown);
    // The probes sit in pairs on the edges: x 99 and 100 on the left edge of the 600 wide picture,
    // y 199 and 200 on the top edge of the wide one. 700 is the first column past 100 + 600.
    for (const QPoint &probe : {QPoint(0, 0), QPoint(99, 300), QPoint(100, 300), QPoint(400, 199), QPoint(400, 200),
                                QPoint(799, 599), QPoint(700, 300)}) {
        const QColor expected = area.contains(probe) ? QColor(Qt::green) : QColor(Qt::white);
        QVERIFY2(QColor(image.pixel(probe)) == expected,
                 qPrintable(QStringLiteral("%1,%2").arg(probe.x()).arg(probe.y())));
    }
}

void TestPageBackground::viewResizeRefitsKeepingTheAspect()
{
    WorkSpace page;
    page.setBackgroundImage(solid(100, 100, Qt::green), 0);
    page.setbackgroundImageType(1);
    // Shown by a View, the picture takes the page's own fit mode...
    View view;
    // Without a frame the visible area is as large as the View, so the sizes below can be compared
    // directly.
    view.setFrameShape(QFrame::NoFrame);
    view.resize(400, 200);
    view.setWorkspace(&page);
    QCOMPARE(page.backgroundImageItem()->shownImage().size(), QSize(400, 200));
    // ...but a resize of the View always keeps the picture's aspect ratio.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.resize(300, 250);
    // The resize arrives through the event loop, so the new size is waited for.
    QTRY_COMPARE(page.sceneRect().size(), QSizeF(300, 250));
    // The square picture gets the smaller scale, 2.5 from the height, and becomes 250x250.
    // Stretched by mode 1, it would be 300x250.
    QCOMPARE(page.backgroundImageItem()->shownImage().size(), QSize(250, 250));
    QCOMPARE(page.backgroundImageType(), 1);
}

void TestPageBackground::textureTilesWithTheContent()
{
    WorkSpace page(0, 0, 80, 60);
    QImage texture(10, 10, QImage::Format_ARGB32);
    texture.fill(Qt::blue);
    // Only the first column of the tile is red, so a red pixel shows where a tile begins. Without
    // any roaming that is at x 0, 10, 20 and so on.
    for (int y = 0; y < 10; ++y)
        texture.setPixel(0, y, qRgb(255, 0, 0));
    page.setBackgroundTexture(texture);
    QImage image = renderPage(page);
    QCOMPARE(QColor(image.pixel(0, 5)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(10, 5)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(13, 5)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(79, 59)), QColor(Qt::blue));

    // The tiles move with the content and still cover the whole view.
    page.roam(QPointF(-37, 12));
    image = renderPage(page);
    QCOMPARE(QColor(image.pixel(3, 5)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(4, 5)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(79, 59)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::blue));
    // Red at x 5 fits a content position of 5. A further step of 5 from -37, either way, would put
    // the red columns at x 8.
    page.scrollH(5);
    image = renderPage(page);
    QCOMPARE(QColor(image.pixel(5, 5)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(79, 0)), QColor(Qt::blue));
}

// A View caches the background items' pictures; an item without a picture
// keeps no cache, and one given a picture again is drawn again.
void TestPageBackground::shownPictureComesAndGoes()
{
    WorkSpace page(0, 0, 400, 300);
    page.setBackgroundColor(Qt::white);
    View view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(400, 300);
    view.setWorkspace(&page);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto centre = [&view] {
        const QImage shot = view.grab().toImage();
        // The middle is worked out from the shot itself, whose size in pixels can be larger than
        // the View's on a screen with a scale factor.
        return QColor(shot.pixel(shot.width() / 2, shot.height() / 2));
    };
    QCOMPARE(centre(), QColor(Qt::white));
    // Mode 1 stretches the small picture over the whole page, so the centre is sure to be covered.
    page.setBackgroundImage(solid(40, 30, Qt::green), 1);
    QTRY_COMPARE(centre(), QColor(Qt::green));
    page.setBackgroundImage(QImage(), 0);
    QTRY_COMPARE(centre(), QColor(Qt::white));
    page.setBackgroundTexture(solid(10, 10, Qt::blue));
    QTRY_COMPARE(centre(), QColor(Qt::blue));
    // The texture is still set here, so green shows that the picture lies above it.
    page.setBackgroundImage(solid(40, 30, Qt::green), 1);
    QTRY_COMPARE(centre(), QColor(Qt::green));
    // With both layers gone, the page colour set at the start must come through again.
    page.setBackgroundTexture(QImage());
    page.setBackgroundImage(QImage(), 0);
    QTRY_COMPARE(centre(), QColor(Qt::white));
}

void TestPageBackground::temporaryFiles()
{
    // The names are kept outside the block so that the files can be looked up once the page is
    // destroyed.
    QString pictureFile;
    QString textureFile;
    {
        WorkSpace page(0, 0, 800, 600);
        // No file name is given out before there is a picture to save.
        QVERIFY(page.backgroundImageItem()->fileName().isEmpty());
        page.setBackgroundImage(solid(20, 20, Qt::red), 0);
        page.setBackgroundTexture(solid(4, 4, Qt::red));
        pictureFile = page.backgroundImageItem()->fileName();
        textureFile = page.backgroundTextureItem()->fileName();
        for (const QString &file : {pictureFile, textureFile}) {
            const QFileInfo info(file);
            QCOMPARE(info.absolutePath(), CoreTempDir::path());
            // The name is a UUID in braces: 32 hex digits and 4 hyphens make the 36 characters.
            QVERIFY(
                QRegularExpression(QStringLiteral("^\\{[0-9a-f-]{36}\\}\\.png$")).match(info.fileName()).hasMatch());
            QVERIFY(info.exists());
        }
        QCOMPARE(QFileInfo(pictureFile).completeBaseName(), page.backgroundImageItem()->id().toString());
        QVERIFY(pictureFile != textureFile);

        // A picture taken away leaves no file behind to come back from.
        page.setBackgroundImage(QImage(), 0);
        QVERIFY(page.backgroundImage().isNull());
        QVERIFY(!QFile::exists(pictureFile));
        // Set once more so that the page has a picture file as well as a texture file when it is
        // destroyed, and both must go with it.
        page.setBackgroundImage(solid(20, 20, Qt::red), 0);
    }
    QVERIFY(!QFile::exists(pictureFile));
    QVERIFY(!QFile::exists(textureFile));
}

void TestPageBackground::settingsFile()
{
    QCOMPARE(CoreSettings::filePath(), m_home.path() + QStringLiteral("/.quorinboard/quorinboard.ini"));
    // No settings file exists after init(), so this is the default folder beside the program.
    QCOMPARE(CoreSettings::backgroundPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/Resource"));
    PageFixture host;
    // The script's file is empty, so this dialog is cancelled: it opens in the default folder, and
    // nothing may be written to the settings.
    host.page->chooseBackgroundImage();
    QCOMPARE(g_dialogs.dir, QCoreApplication::applicationDirPath() + QStringLiteral("/Resource"));
    QCOMPARE(host.page->backgroundDir(), g_dialogs.dir);
    QVERIFY(!QFile::exists(CoreSettings::filePath()));
}

void TestPageBackground::chooseBackgroundImage()
{
    QTemporaryDir pictures;
    QVERIFY(QDir(pictures.path()).mkpath(QStringLiteral("lesson")));
    // The detour through ".." tells two things apart: the folder is remembered in its short form,
    // while the picture's file name stays just as the dialog gave it.
    const QString file = pictures.path() + QStringLiteral("/lesson/../lesson/sky.png");
    QVERIFY(solid(40, 30, Qt::cyan).save(file));
    PageFixture host(true);
    g_dialogs.file = file;
    host.page->chooseBackgroundImage();
    QCOMPARE(g_dialogs.asked, 1);
    QCOMPARE(g_dialogs.caption, QStringLiteral("Select File"));
    QVERIFY(g_dialogs.filter.startsWith(QStringLiteral("Images (*.")));
    // Suffixes in capitals must be offered too, for file systems that tell the cases apart.
    QVERIFY(g_dialogs.filter.contains(QStringLiteral("*.PNG")));
    const QString folder = QFileInfo(file).absolutePath();
    QCOMPARE(folder, pictures.path() + QStringLiteral("/lesson"));
    QCOMPARE(QDir::currentPath(), folder);
    QCOMPARE(host.page->backgroundDir(), folder);
    QCOMPARE(CoreSettings::backgroundPath(), folder);
    // Read through a QSettings of its own, which shows that the value is in the file under this
    // key and not only in memory.
    QSettings settings(CoreSettings::filePath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("general/BackgroundPath")).toString(), folder);
    QCOMPARE(host.page->backgroundImageFile(), file);
    QCOMPARE(host.page->backgroundImage().convertToFormat(QImage::Format_ARGB32), solid(40, 30, Qt::cyan));
    QCOMPARE(host.stack.count(), 1);
    QCOMPARE(commandType(host.stack, 0), int(UndoCommandTypeSetBackground));

    // The next dialog opens where the last picture was.
    g_dialogs.file.clear();
    host.page->chooseBackgroundImage();
    QCOMPARE(g_dialogs.dir, folder);
    QCOMPARE(host.stack.count(), 1);

    host.stack.undo();
    QVERIFY(host.page->backgroundImage().isNull());
    host.stack.redo();
    QCOMPARE(host.page->backgroundImage().size(), QSize(40, 30));
}

void TestPageBackground::clearBackgroundImageAgainAndAgain()
{
    PageFixture host;
    // With no picture there is nothing to clear, so no step is made.
    host.page->clearBackgroundImage();
    QCOMPARE(host.stack.count(), 0);
    // The plain setter makes no undo step, so the two steps counted below both come from clearing.
    host.page->setBackgroundImage(solid(40, 30, Qt::cyan), 0);
    host.page->clearBackgroundImage();
    const QImage cleared = host.page->backgroundImage();
    // Clearing sets a small transparent picture instead of none, and so the page's picture isn't
    // null afterwards.
    QCOMPARE(cleared.size(), QSize(10, 10));
    QCOMPARE(qAlpha(cleared.pixel(5, 5)), 0);
    // The transparent picture is a picture: clearing again is another step.
    host.page->clearBackgroundImage();
    QCOMPARE(host.stack.count(), 2);
    host.stack.undo();
    host.stack.undo();
    // The first undo goes back to the transparent picture, the second to the one set at the start.
    QCOMPARE(host.page->backgroundImage().size(), QSize(40, 30));
}

void TestPageBackground::chooseAndClearTexture()
{
    QTemporaryDir pictures;
    const QString file = pictures.filePath(QStringLiteral("paper.png"));
    QVERIFY(solid(8, 8, Qt::yellow).save(file));
    PageFixture host(true);
    g_dialogs.file = file;
    host.page->chooseTextureImage();
    // Unlike the picture dialog, this one has no caption and opens in the current directory, not
    // in the remembered background folder.
    QVERIFY(g_dialogs.caption.isEmpty());
    QCOMPARE(g_dialogs.dir, QDir::currentPath());
    QCOMPARE(g_dialogs.filter, QStringLiteral("Images (*.png *jpg *bmp *gif *pbm  *pgm *ppm *xbm *xpm *tiff *tif)"));
    QCOMPARE(host.page->textureFile(), file);
    QCOMPARE(host.page->backgroundTexture().convertToFormat(QImage::Format_ARGB32), solid(8, 8, Qt::yellow));
    host.page->clearTextureImage();
    QVERIFY(host.page->backgroundTexture().isNull());
    QVERIFY(host.page->textureFile().isEmpty());
    // A cleared texture is really gone, so clearing again adds no step: the two counted are the
    // choice and the first clearing.
    host.page->clearTextureImage();
    QCOMPARE(host.stack.count(), 2);
    host.stack.undo();
    QCOMPARE(host.page->backgroundTexture().size(), QSize(8, 8));
    host.stack.undo();
    QVERIFY(host.page->backgroundTexture().isNull());
}

void TestPageBackground::colourDialog()
{
    PageFixture host;
    // An invalid colour cancels the dialog, which must leave both the page and the stack alone.
    // The dialog starts from white because the page has no colour yet.
    g_dialogs.color = QColor();
    host.page->setBackgroundColor();
    QCOMPARE(g_dialogs.caption, QStringLiteral("#ffffff"));
    QCOMPARE(host.stack.count(), 0);
    QCOMPARE(host.page->backgroundBrush().style(), Qt::NoBrush);

    g_dialogs.color = QColor(10, 20, 30);
    host.page->setBackgroundColor();
    QCOMPARE(host.page->backgroundBrush(), QBrush(QColor(10, 20, 30)));
    QCOMPARE(host.stack.count(), 1);
    // A page that never had a colour gets none back, not black.
    host.stack.undo();
    QCOMPARE(host.page->backgroundBrush().style(), Qt::NoBrush);
    host.stack.redo();
    QCOMPARE(host.page->backgroundBrush().color(), QColor(10, 20, 30));
    // This time there is a colour to go back to, so undo must bring it and not an empty brush.
    g_dialogs.color = Qt::red;
    host.page->setBackgroundColor();
    host.stack.undo();
    QCOMPARE(host.page->backgroundBrush(), QBrush(QColor(10, 20, 30)));
}

void TestPageBackground::itemBecomesTheBackground()
{
    PageFixture host(true);
    // Without a selection nothing is saved and nothing changes.
    host.page->setBackground(2);
    QVERIFY(host.page->tempImageFile().isEmpty());
    QVERIFY(host.page->backgroundImage().isNull());
    // The fit mode is taken over even when there is no item to use.
    QCOMPARE(host.page->backgroundImageType(), 2);

    auto *item = new TestItem(QRectF(0, 0, 40, 20), host.page->parentItem());
    item->setBrush(Qt::magenta);
    // setBackground() works on the selection, so the item has to be selected first.
    item->setSelected(true);
    host.page->setBackground(1);
    const QString file = host.page->tempImageFile();
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.png$"))
                .match(QFileInfo(file).fileName())
                .hasMatch());
    QCOMPARE(QFileInfo(file).absolutePath(), CoreTempDir::path());
    QCOMPARE(host.page->backgroundImageType(), 1);
    QCOMPARE(host.page->backgroundImageFile(), file);
    // The page keeps the picture in the item's own size, 40x20, and mode 1 stretches it to 800x600
    // for display.
    QCOMPARE(host.page->backgroundImage().size(), QSize(40, 20));
    QCOMPARE(host.page->backgroundImageItem()->shownImage().size(), QSize(800, 600));
    // This point lies far outside the item's 40x20, so the magenta can only come from the
    // background.
    QCOMPARE(QColor(renderPage(*host.page).pixel(700, 500)), QColor(Qt::magenta));
    // The saved picture's folder counts as the last one used, just as after a dialog, and becomes
    // the current directory too.
    QCOMPARE(CoreSettings::backgroundPath(), CoreTempDir::path());
    QCOMPARE(QDir::currentPath(), CoreTempDir::path());
    // Unlike a picture chosen in the dialog, this change makes no undo step.
    QCOMPARE(host.stack.count(), 0);

    // A locked page keeps its picture but still remembers the folder.
    QFile::remove(CoreSettings::filePath());
    // Emptied before locking, so that a picture set in spite of the lock would show up as one that
    // isn't null.
    host.page->setBackgroundImage(QImage(), 0);
    host.page->lock(true);
    host.page->setBackground(0);
    QVERIFY(host.page->backgroundImage().isNull());
    QCOMPARE(CoreSettings::backgroundPath(), CoreTempDir::path());
}

QTEST_MAIN(TestPageBackground)
#include "tst_pagebackground.moc"
