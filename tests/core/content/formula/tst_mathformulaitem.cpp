// The formula item: picture plus MathML, its rectangle following the
// picture, painting, the record (position before opacity), formulas read
// from records and recordings drawn again from their MathML, the copy, the
// creation record, the player's builder and a replay.
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "records/itemkinds.h"
#include "content/formula/custommathformulaitem.h"
#include "items/customitemtype.h"
#include "items/toolitemprivate.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "pagefixture.h"
#include "recordbytes.h"
#include "replayrig.h"
#include "testfixtures.h"

#include <QGraphicsOpacityEffect>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QtTest>
#include <memory>

namespace {

// Fixed rather than generated, so that the byte tests can write the same id into the record they
// expect.
const QUuid ItemId(QStringLiteral("{3c5e8a21-7b4d-4f0e-9a61-2d8c0b7e5f13}"));
const QString Formula = QStringLiteral("<math><mfrac><mi>a</mi><mi>b</mi></mfrac></math>");

// A formula-like picture: a dark bar on transparency, w x h.
QPixmap picture(int w, int h, QColor colour = QColor(20, 20, 120))
{
    // The bar is four rows high and stops two pixels short of the left and right edges: 40 x 20
    // gives rows 8 to 11 and columns 2 to 37. Tests that probe single pixels rely on this layout.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(2, h / 2 - 2, w - 4, 4), colour);
    painter.end();
    return QPixmap::fromImage(image);
}

QByteArray nanBytes()
{
    // A quiet NaN as an IEEE 754 double, high byte first. It is as long as a stored double, so it
    // can overwrite one in a record without moving the fields behind it.
    return QByteArray::fromHex("7ff8000000000000");
}

QImage argb(const QImage &image)
{
    // QImage equality also compares the pixel format, and an image that went through a pixmap or a
    // PNG can come back in another one. Converting both sides leaves just size and pixels to
    // differ.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The formula item a whole record gives under root; null when the record
// does not read to one.
std::unique_ptr<CustomMathFormulaItem> readFormula(const QByteArray &bytes, QGraphicsItem *root)
{
    // Starts as a failure, so a read that never reports its status cannot pass for a good one.
    QDataStream::Status status = QDataStream::ReadPastEnd;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, root, &status));
    if (status != QDataStream::Ok || !read || read->type() != CustomItemTypeMathFormula)
        return nullptr;
    // Ownership moves from the base pointer to the derived one. The item is also a child of root,
    // so callers declare root first: the pointer then goes out of scope earlier, and the item
    // leaves its parent before root would delete it.
    return std::unique_ptr<CustomMathFormulaItem>(static_cast<CustomMathFormulaItem *>(read.release()));
}

// Dark pixels in a row of a picture on transparency.
int darkInRow(const QImage &image, int y)
{
    // Counts dark pixels over the whole row, not the longest run. The alpha test is needed because
    // a fully transparent pixel is usually stored as black, with a grey value of 0. The bar colour
    // (20, 20, 120) has grey (220 + 320 + 600) / 32 = 35 and counts as dark.
    int n = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qAlpha(p) > 128 && qGray(p) < 100)
            ++n;
    }
    return n;
}

} // namespace

// Checks a formula item from its empty state through painting, stored records, copies and replay.
// QtTest runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name, which then runs once per row. Each test builds its own
// items, so none depends on another.
class TestMathFormulaItem : public QObject
{
    Q_OBJECT
private slots:
    void newItemIsEmpty();
    void rectangleFollowsThePicture_data();
    void rectangleFollowsThePicture();
    void paintsThePictureOnlyOnItsPage();
    void erasersLeaveItAlone();
    void createPlacesAnAcceptedEdit();
    void recordBytes();
    void recordRoundTrip();
    void storedPictureIsDrawnAgain();
    void pictureKeptWhereTheTextDoesNotRender_data();
    void pictureKeptWhereTheTextDoesNotRender();
    void badRecordsFailCleanly_data();
    void badRecordsFailCleanly();
    void copyKeepsTextPictureAndPlace();
    void creationRecordBytes();
    void builderMakesTheFormulaFromTheRecord();
    void replayShowsTheFormula();
};

void TestMathFormulaItem::newItemIsEmpty()
{
    QGraphicsRectItem parent;
    CustomMathFormulaItem item(&parent);
    QCOMPARE(item.type(), int(CustomItemTypeMathFormula));
    // Pinned as a number too, since records open with it: a changed enum value would leave the
    // first comparison passing but stop stored formulas from being recognised.
    QCOMPARE(item.type(), 0x1001D);
    QCOMPARE(item.parentItem(), &parent);
    QVERIFY(item.text().isEmpty());
    QVERIFY(item.image().isNull());
    QVERIFY(item.pixmap().isNull());
    QCOMPARE(item.boundingRect(), QRectF());
    QCOMPARE(item.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                               | QGraphicsItem::ItemSendsGeometryChanges
                               | QGraphicsItem::ItemSendsScenePositionChanges);
    // The four flags as bits: 0x1 movable, 0x2 selectable, 0x800 geometry changes and 0x10000
    // scene position changes add up to 0x10803.
    QCOMPARE(int(item.flags()), 0x10803);
    QCOMPARE(item.cacheMode(), QGraphicsItem::NoCache);
}

void TestMathFormulaItem::rectangleFollowsThePicture_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    QTest::newRow("grows") << QSize(40, 20) << QSize(120, 64);
    QTest::newRow("shrinks") << QSize(200, 90) << QSize(31, 17);
    // A default QSize is -1 x -1 and counts as empty, which the test turns into a null pixmap.
    QTest::newRow("to nothing") << QSize(50, 30) << QSize();
}

void TestMathFormulaItem::rectangleFollowsThePicture()
{
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    PageFixture fixture;
    auto *item = new CustomMathFormulaItem(fixture.page->parentItem());
    item->setPos(100, 50);
    item->setPixmap(picture(first.width(), first.height()));
    QCOMPARE(item->boundingRect(), QRectF(QPointF(), first));
    // The item's own rectangle starts at its origin; on the page it moves by the position, so 40 x
    // 20 covers x 100 to 140 and y 50 to 70.
    QCOMPARE(item->sceneBoundingRect(), QRectF(QPointF(100, 50), first));
    item->setPixmap(second.isEmpty() ? QPixmap() : picture(second.width(), second.height()));
    QCOMPARE(item->boundingRect(), QRectF(QPointF(), second.isEmpty() ? QSize(0, 0) : second));
    QCOMPARE(item->image().size(), second.isEmpty() ? QSize(0, 0) : second);
    // The page's index knows the new size.
    if (!second.isEmpty()) {
        // Near the right edge, halfway down. For the growing row this is (119, 32), outside the
        // old 40 x 20, so a scene index still holding the old rectangle would miss the item.
        const QPointF inside = item->mapToScene(QPointF(second.width() - 1, second.height() / 2));
        QVERIFY(fixture.page->items(inside).contains(item));
    }
    // The text is the formula's own and leaves the picture alone.
    item->setText(Formula);
    QCOMPARE(item->text(), Formula);
    QCOMPARE(item->boundingRect(), QRectF(QPointF(), second.isEmpty() ? QSize(0, 0) : second));
}

void TestMathFormulaItem::paintsThePictureOnlyOnItsPage()
{
    PageFixture fixture;
    auto *item = new CustomMathFormulaItem(fixture.page->parentItem());
    item->setPos(200, 100);
    item->setPixmap(picture(80, 40, QColor(200, 0, 0)));
    // With the item at (200, 100), page pixel (240, 119) is picture pixel (40, 19) and (203, 120)
    // is (3, 20), both in the bar. Pixel (240, 105) falls above the bar and (190, 119) to the left
    // of the item.
    const QImage page = renderPage(*fixture.page);
    // The bar lies at y = 18..21 of the picture, x = 2..77.
    QCOMPARE(page.pixelColor(240, 119), QColor(200, 0, 0));
    QCOMPARE(page.pixelColor(203, 120), QColor(200, 0, 0));
    // The picture's transparency shows the page through.
    QCOMPARE(page.pixelColor(240, 105).alpha(), 0);
    QCOMPARE(page.pixelColor(190, 119).alpha(), 0);

    // Off a page it draws nothing.
    CustomMathFormulaItem loose;
    loose.setPixmap(picture(80, 40, QColor(200, 0, 0)));
    QImage canvas(80, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Called directly because an item without a scene is never painted by one. Pixel (40, 19)
    // would be in the bar if anything were drawn.
    loose.paint(&painter, nullptr, nullptr);
    painter.end();
    QCOMPARE(canvas.pixelColor(40, 19).alpha(), 0);
}

void TestMathFormulaItem::erasersLeaveItAlone()
{
    PageFixture fixture;
    auto *item = new CustomMathFormulaItem(fixture.page->parentItem());
    item->setPixmap(picture(80, 40, QColor(0, 0, 0)));
    // The strokes run along y = 20, through the bar at rows 18 to 21, and the region covers the
    // whole picture, so an erase that took effect would show at pixel (40, 19). The item sits at
    // the page's origin, so page and picture coordinates agree.
    item->erase(QList<QPointF>{QPointF(0, 20), QPointF(80, 20)}, 30);
    item->erase(QRegion(0, 0, 80, 40));
    item->restorErase(QList<QPointF>{QPointF(0, 20)}, 30);
    QVERIFY(item->eraseRegion().isEmpty());
    QCOMPARE(renderPage(*fixture.page).pixelColor(40, 19), QColor(0, 0, 0));
}

void TestMathFormulaItem::createPlacesAnAcceptedEdit()
{
    PageFixture fixture(true);
    const QPixmap shown = picture(60, 30);
    CustomMathFormulaItem *item = CustomMathFormulaItem::create(Formula, shown, QPointF(150, 75),
                                                                fixture.page->parentItem());
    QVERIFY(item);
    QCOMPARE(item->parentItem(), fixture.page->parentItem());
    QCOMPARE(item->pos(), QPointF(150, 75));
    QCOMPARE(item->text(), Formula);
    QCOMPARE(item->image(), shown.toImage());
    QVERIFY(item->toolItemInstalled());
    // Placing it on the page, recording and undo are the caller's.
    QVERIFY(fixture.recorded().isEmpty());
    QCOMPARE(fixture.stack.count(), 0);
}

void TestMathFormulaItem::recordBytes()
{
    CustomMathFormulaItem item;
    item.setId(ItemId);
    item.setZValue(2.5);
    item.setPos(12, -3);
    item.setOpacity(0.75);
    item.setTransform(QTransform(1, 0.5, 0, 0, 2, 0, 7, 8, 1));
    item.setText(QStringLiteral("<math><mi>x</mi></math>"));
    QByteArray expected;
    {
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        // The position comes before the opacity; a formula with no picture
        // stores the null image's marker alone.
        *s << qint32(CustomItemTypeMathFormula) << ItemId << 2.5 << QPointF(12, -3) << 0.75
           << QTransform(1, 0.5, 0, 0, 2, 0, 7, 8, 1) << QStringLiteral("<math><mi>x</mi></math>") << qint32(0)
           << false;
    }
    QCOMPARE(RecordBytes::write(&item).toHex(), expected.toHex());
}

void TestMathFormulaItem::recordRoundTrip()
{
    CustomMathFormulaItem item;
    RecordBytes::setSampleFrame(&item);
    item.setText(Formula);
    // The picture the formula tool gives it.
    item.setPixmap(CustomMathFormulaItem::renderPicture(Formula));
    // Without this check two null pictures would compare equal further down and the round trip
    // would prove nothing about the image.
    QVERIFY(!item.image().isNull());

    QGraphicsRectItem root;
    const QByteArray bytes = RecordBytes::write(&item);
    const std::unique_ptr<CustomMathFormulaItem> formula = readFormula(bytes, &root);
    QVERIFY(formula);
    QCOMPARE(formula->parentItem(), &root);
    QCOMPARE(RecordBytes::frameMismatch(formula.get(), &item), QString());
    QCOMPARE(formula->text(), Formula);
    QCOMPARE(argb(formula->image()), argb(item.image()));
    QCOMPARE(formula->boundingRect(), QRectF(QPointF(), item.image().size()));
    // Drawn again from the same MathML, it stores the same bytes.
    QCOMPARE(RecordBytes::write(formula.get()).toHex(), bytes.toHex());
}

void TestMathFormulaItem::storedPictureIsDrawnAgain()
{
    // A page saved before formulas were drawn right: a/b + sqrt(x) whose
    // picture lacks the fraction bar and the root's bar.
    const QByteArray stored = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("records/mathformula_stored.hex")).constData());
    QVERIFY(!stored.isEmpty());
    const QString text = QStringLiteral(
        "<math><mrow><mfrac><mi>a</mi><mi>b</mi></mfrac><mo>+</mo><msqrt><mi>x</mi></msqrt></mrow></math>");
    QImage storedPicture;
    {
        // The fields before the picture, read plainly.
        QByteArray bytes = stored;
        auto s = makeCoreStream(&bytes, QIODevice::ReadOnly);
        qint32 type = 0;
        QUuid id;
        double z = 0, opacity = 0;
        QPointF pos;
        QTransform transform;
        QString storedText;
        *s >> type >> id >> z >> pos >> opacity >> transform >> storedText >> storedPicture;
        QCOMPARE(s->status(), QDataStream::Ok);
        QCOMPARE(storedText, text);
    }

    QGraphicsRectItem root;
    const std::unique_ptr<CustomMathFormulaItem> formula = readFormula(stored, &root);
    QVERIFY(formula);
    QCOMPARE(formula->text(), text);
    QCOMPARE(formula->id(), QUuid(QStringLiteral("{5d1f0c2e-8a3b-4c6d-9e7f-102132435465}")));
    QCOMPARE(formula->pos(), QPointF(120, 80));
    QCOMPARE(formula->zValue(), 3.0);
    QCOMPARE(formula->opacity(), 0.9);
    QCOMPARE(formula->transform(), QTransform::fromScale(2, 2));
    // The picture is the renderer's, not the stored one.
    const QImage picture = argb(formula->image());
    QCOMPARE(picture, argb(CustomMathFormulaItem::renderPicture(text).toImage()));
    // Guards against a fixture whose picture already equals the rendered one, for which the
    // comparison before it could not tell drawing from keeping.
    QVERIFY(picture != argb(storedPicture));
    QCOMPARE(formula->boundingRect(), QRectF(QPointF(), picture.size()));
    // Its fraction bar: one row dark across the fraction's width, which the
    // stored picture has nowhere.
    int widest = 0;
    for (int y = 0; y < picture.height(); ++y)
        widest = std::max(widest, darkInRow(picture, y));
    QVERIFY2(widest >= 8, qPrintable(QString::number(widest)));
    int storedWidest = 0;
    for (int y = 4; y < storedPicture.height(); ++y)
        storedWidest = std::max(storedWidest, darkInRow(argb(storedPicture), y));
    QVERIFY2(storedWidest < widest, qPrintable(QString::number(storedWidest)));

    // Written again, every field but the picture keeps its bytes.
    const QByteArray again = RecordBytes::write(formula.get());
    // Bytes in front of the picture: type 4, id 16, z 8, position 16, opacity 8, transform 72 for
    // nine doubles, then a 4-byte text length and two bytes per character. The fixed part is 124;
    // with 96 characters the picture starts at 124 + 4 + 192 = 320.
    const int pictureAt = 4 + 16 + 8 + 16 + 8 + 72 + 4 + 2 * int(text.size());
    QCOMPARE(again.left(pictureAt).toHex(), stored.left(pictureAt).toHex());
    // The effect flag is one byte at the very end. It is counted from the back because the new
    // picture need not be as long as the stored one.
    QCOMPARE(again.right(1).toHex(), stored.right(1).toHex());
}

void TestMathFormulaItem::pictureKeptWhereTheTextDoesNotRender_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no text") << QString();
    QTest::newRow("malformed") << QStringLiteral("<math><mi>x</math>");
    QTest::newRow("not MathML") << QStringLiteral("plain words");
    QTest::newRow("draws nothing") << QStringLiteral("<math><mi></mi></math>");
    // Every mrow is closed, so the markup is well formed and 200 levels of depth are what makes it
    // fail.
    QTest::newRow("nested too deeply") << QStringLiteral("<math>") + QStringLiteral("<mrow>").repeated(200)
                                              + QStringLiteral("</mrow>").repeated(200) + QStringLiteral("</math>");
}

void TestMathFormulaItem::pictureKeptWhereTheTextDoesNotRender()
{
    QFETCH(QString, text);
    CustomMathFormulaItem item;
    item.setText(text);
    item.setPixmap(picture(70, 35));
    QVERIFY(!item.renderFromText());
    QCOMPARE(item.image().size(), QSize(70, 35));

    QGraphicsRectItem root;
    const QByteArray bytes = RecordBytes::write(&item);
    const std::unique_ptr<CustomMathFormulaItem> formula = readFormula(bytes, &root);
    // Reading tries the text again and falls back on the stored picture, which is why the bytes
    // written afterwards match.
    QVERIFY(formula);
    QCOMPARE(formula->text(), text);
    QCOMPARE(argb(formula->image()), argb(item.image()));
    QCOMPARE(RecordBytes::write(formula.get()).toHex(), bytes.toHex());
}

void TestMathFormulaItem::badRecordsFailCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    CustomMathFormulaItem item;
    item.setText(QStringLiteral("<math><mi>x</mi></math>"));
    item.setPixmap(picture(20, 10));
    const QByteArray good = RecordBytes::write(&item);
    // type 4, id 16: z at 20, position at 28, opacity at 44, transform at 52,
    // text at 124.
    QTest::newRow("cut in the picture") << good.left(good.size() - 20);
    QTest::newRow("cut before the effect flag") << good.left(good.size() - 1);
    QTest::newRow("cut in the text") << good.left(124 + 10);
    QByteArray nanZ = good;
    nanZ.replace(20, 8, nanBytes());
    QTest::newRow("z not a number") << nanZ;
    QByteArray nanPos = good;
    nanPos.replace(36, 8, nanBytes());
    QTest::newRow("position not a number") << nanPos;
    QByteArray nanOpacity = good;
    nanOpacity.replace(44, 8, nanBytes());
    QTest::newRow("opacity not a number") << nanOpacity;
    QByteArray nanTransform = good;
    // Skips six of the nine doubles and hits the seventh, at byte 100, which holds the horizontal
    // translation.
    nanTransform.replace(52 + 6 * 8, 8, nanBytes());
    QTest::newRow("transform not a number") << nanTransform;
    QByteArray longText = good;
    // A length of 2147483632 bytes: even, as two-byte characters require, and far more than the
    // record holds, so the reader has to notice the shortage.
    longText.replace(124, 4, QByteArray::fromHex("7ffffff0"));
    QTest::newRow("text longer than the record") << longText;
    QByteArray badMarker = good;
    const int textBytes = 2 * int(item.text().size());
    // The text takes 2 * 23 = 46 bytes, which puts the picture's marker at 174. Marker 1 announces
    // an image; cutting at 186 keeps that and the 8 bytes after it, the length of a PNG signature,
    // and the filler that follows is no PNG data.
    badMarker.replace(124 + 4 + textBytes, 4, QByteArray::fromHex("00000001"));
    badMarker.truncate(124 + 4 + textBytes + 4 + 8);
    QTest::newRow("picture that is no PNG") << badMarker + QByteArray(16, 'z');
}

void TestMathFormulaItem::badRecordsFailCleanly()
{
    QFETCH(QByteArray, bytes);
    QGraphicsRectItem root;
    // Starts as Ok, the opposite of readFormula, so the failure has to be reported by the read
    // itself.
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(bytes, &root, &status));
    QVERIFY(status != QDataStream::Ok);
    QVERIFY(root.childItems().isEmpty());
}

void TestMathFormulaItem::copyKeepsTextPictureAndPlace()
{
    PageFixture fixture;
    auto *item = new CustomMathFormulaItem(fixture.page->parentItem());
    item->setText(Formula);
    item->setPixmap(picture(64, 32));
    item->setPos(70, 80);
    item->setZValue(3);
    item->setOpacity(0.8);
    item->setTransform(QTransform::fromScale(2, 2));
    auto *effect = new QGraphicsOpacityEffect;
    effect->setOpacity(0.25);
    item->setGraphicsEffect(effect);
    item->setLink(QStringLiteral("page 2"), LinkTypePage);
    item->lock(true);
    // Not among the flags a new item has, so equal flags further down cannot come from the
    // constructor alone.
    item->setFlag(QGraphicsItem::ItemIsFocusable);

    std::unique_ptr<CustomAbstractItem> copied(copyCustomItem(item));
    QVERIFY(copied);
    QCOMPARE(copied->type(), int(CustomItemTypeMathFormula));
    auto *copy = static_cast<CustomMathFormulaItem *>(copied.get());
    // The id names one item in the records, so the copy needs its own. Having no parent, it
    // belongs to the pointer alone.
    QVERIFY(copy->id() != item->id());
    QVERIFY(!copy->parentItem());
    QCOMPARE(copy->text(), Formula);
    QCOMPARE(copy->image().convertToFormat(QImage::Format_ARGB32),
             item->image().convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(copy->boundingRect(), QRectF(0, 0, 64, 32));
    QVERIFY(copy->locked());
    QCOMPARE(copy->link(), QStringLiteral("page 2"));
    QCOMPARE(copy->linkType(), LinkTypePage);
    QCOMPARE(copy->flags(), item->flags());
    QCOMPARE(copy->cacheMode(), item->cacheMode());
    QCOMPARE(copy->pos(), QPointF(70, 80));
    QCOMPARE(copy->zValue(), 3.0);
    QCOMPARE(copy->opacity(), 0.8);
    QCOMPARE(copy->transform(), item->transform());
    auto *copiedEffect = qobject_cast<QGraphicsOpacityEffect *>(copy->graphicsEffect());
    QVERIFY(copiedEffect);
    // A graphics effect can serve just one item at a time, so the copy must get an effect of its
    // own.
    QVERIFY(copiedEffect != effect);
    QCOMPARE(copiedEffect->opacity(), 0.25);
}

void TestMathFormulaItem::creationRecordBytes()
{
    CustomMathFormulaItem item;
    item.setId(ItemId);
    item.setPos(5, 6);
    item.setZValue(2);
    item.setText(QStringLiteral("<math><mn>1</mn></math>"));
    QByteArray expected;
    {
        // Unlike the stored record, this one starts with the operation, puts the position before z
        // and carries neither opacity nor transform. A null picture is again the marker 0 alone.
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        *s << qint32(RecordOpCreateItem) << qint32(CustomItemTypeMathFormula) << ItemId << QPointF(5, 6) << 2.0
           << QStringLiteral("<math><mn>1</mn></math>") << qint32(0) << false;
    }
    QCOMPARE(RecordBytes::creation(&item).toHex(), expected.toHex());
}

void TestMathFormulaItem::builderMakesTheFormulaFromTheRecord()
{
    const ItemKind *row = ItemKinds::find(CustomItemTypeMathFormula);
    QVERIFY(row && row->buildReplay);
    QVERIFY(row->storesZ);

    CustomMathFormulaItem item;
    item.setPos(15, 25);
    item.setZValue(4);
    item.setText(Formula);
    // An older picture: the builder draws the formula again from its text.
    item.setPixmap(picture(48, 24));
    const QImage rendered = argb(CustomMathFormulaItem::renderPicture(Formula).toImage());
    // The two pictures must differ in size, or the checks on the built item could not tell a drawn
    // picture from the recorded 48 x 24 one.
    QVERIFY(rendered.size() != QSize(48, 24));
    QGraphicsRectItem root;
    std::unique_ptr<CustomAbstractItem> built(RecordBytes::build(RecordBytes::creation(&item), &root));
    QVERIFY(built);
    QCOMPARE(built->type(), int(CustomItemTypeMathFormula));
    auto *formula = static_cast<CustomMathFormulaItem *>(built.get());
    QCOMPARE(formula->parentItem(), &root);
    QCOMPARE(formula->id(), item.id());
    QCOMPARE(formula->pos(), QPointF(15, 25));
    QCOMPARE(formula->zValue(), 4.0);
    QCOMPARE(formula->text(), Formula);
    QCOMPARE(argb(formula->image()), rendered);
    QCOMPARE(formula->boundingRect(), QRectF(QPointF(), rendered.size()));

    // A creation record cut in the picture builds nothing.
    const QByteArray whole = RecordBytes::creation(&item);
    QVERIFY(!RecordBytes::build(whole.left(whole.size() - 12), &root));
    // The one child is the item built before, still alive; the failed build added none.
    QCOMPARE(root.childItems().size(), 1);
}

void TestMathFormulaItem::replayShowsTheFormula()
{
    ReplayRig rig;
    auto *item = new CustomMathFormulaItem(rig.page->parentItem());
    item->setText(Formula);
    item->setPixmap(CustomMathFormulaItem::renderPicture(Formula));
    item->setPos(100, 120);
    item->setZValue(3);
    // The creation has to be recorded before the move, since a replay can just move an item it has
    // already made.
    rig.recorder()->createItem(item);
    rig.move(item, QPointF(180, 160));
    // Two blank pages would compare equal, so the page must show some ink before the comparison
    // means anything.
    QVERIFY(ReplayRig::inkPixels(ReplayRig::render(rig.page)) > 30);

    QCOMPARE(rig.replayAndCompare(), 0);
    CustomAbstractItem *replayed = rig.replayed(item->id());
    QVERIFY(replayed);
    QVERIFY(replayed != item);
    QCOMPARE(replayed->type(), int(CustomItemTypeMathFormula));
    auto *formula = static_cast<CustomMathFormulaItem *>(replayed);
    QCOMPARE(formula->text(), Formula);
    QCOMPARE(formula->pos(), QPointF(180, 160));
    QCOMPARE(formula->zValue(), 3.0);
    QCOMPARE(formula->boundingRect(), item->boundingRect());
}

QTEST_MAIN(TestMathFormulaItem)
#include "tst_mathformulaitem.moc"
