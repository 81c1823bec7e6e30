/*
 * Pins down how a text item is stored and brought back. Several tests write an item to bytes,
 * compare the bytes or their fields, then read them into a new item and compare that with the
 * source. A creation record holds no text, so replay depends on a live item: the builder reads the
 * width from the stream and copies text and colour from the item with the same id. Loading a page
 * goes one step further and swaps a rich text for a visible copy.
 */
#include "canvas/recording/pagerecorder.h"
#include "canvas/page/pagestream.h"
#include "canvas/recording/playerbuildcontext.h"
#include "records/itemkinds.h"
#include "canvas/page/workspace.h"
#include "content/text/customtextitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "records/recordreader.h"
#include "pagefixture.h"
#include "recordbytes.h"
#include "replayrig.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

// The text item's record body, its creation record and replay builder, and
// the page stream's rule that replaces every text item read by a copy.
class TestTextRecord : public QObject
{
    Q_OBJECT
private slots:
    void emptyItemIs36Bytes();
    void htmlWithoutTextWritesKindZero();
    void htmlKindHasNoTransform();
    void richTextFieldWalk();
    void fragmentsKeepTheirOwnFormat();
    void paragraphsSurviveRepeatedSaves_data();
    void paragraphsSurviveRepeatedSaves();
    void languagesAndFormatsSurviveSaveLoadAndCopy();
    void truncatedRecordFailsCleanly();
    void formatPropertiesAreChecked_data();
    void formatPropertiesAreChecked();
    void creationRecordHoldsTheWidth();
    void builderCopiesTheLiveItem();
    void pageLoadReplacesTextItemsByCopies();
    void replayCopiesTheLiveText();
};

namespace {

const QUuid ItemId(QStringLiteral("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"));

std::unique_ptr<QDataStream> reader(QByteArray &bytes)
{
    return makeCoreStream(&bytes, QIODevice::ReadOnly);
}

// The 305 example: a bold "a" and a plain "b" in the first paragraph, "c"
// in the second.
void fillExample(CustomTextItem &item)
{
    QTextCursor cursor(item.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("a"), bold);
    // The plain format is passed explicitly because text inserted without one takes over the
    // cursor's format, and "b" would come out bold too.
    cursor.insertText(QStringLiteral("b"), QTextCharFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("c"), QTextCharFormat());
}

struct Fragment
{
    QString text;
    int weight;
    bool italic;
    QColor colour;
    bool operator==(const Fragment &o) const
    {
        return text == o.text && weight == o.weight && italic == o.italic && colour == o.colour;
    }
};

// Flattens a document into its runs and adds a marker entry after each paragraph, so a lost or
// added paragraph changes the list. fillExample() gives five entries: a, b, marker, c, marker. A
// run without a colour of its own reports black, so it compares equal to one set to black.
QList<Fragment> fragments(CustomTextItem &item)
{
    QList<Fragment> list;
    for (QTextBlock b = item.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            list << Fragment{it.fragment().text(), f.fontWeight(), f.fontItalic(), f.foreground().color()};
        }
        list << Fragment{QStringLiteral("<p>"), 0, false, QColor()};
    }
    return list;
}

// Returns null when the stream reports an error, so callers need a single check. The item is read
// in under parent, which must stay alive as long as the result is used.
CustomTextItem *roundTrip(CustomTextItem *item, QGraphicsItem *parent)
{
    QDataStream::Status status = QDataStream::Ok;
    auto *read = static_cast<CustomTextItem *>(RecordBytes::read(RecordBytes::write(item), parent, &status));
    return status == QDataStream::Ok ? read : nullptr;
}

} // namespace

void TestTextRecord::emptyItemIs36Bytes()
{
    CustomTextItem item;
    item.setId(ItemId);
    item.setPos(1.5, -2);
    const QByteArray bytes = RecordBytes::write(&item);
    // The type comes first, four bytes long, then the id with 16. Coordinates are big-endian
    // doubles: 1.5 is 3ff8000000000000 and -2 is c000000000000000.
    const QByteArray expected = QByteArray::fromHex("00010018")                           // type
                                + QByteArray::fromHex("0a1b2c3d4e5f60718293a4b5c6d7e8f9") // id
                                + QByteArray::fromHex("3ff8000000000000c000000000000000") // pos
                                + QByteArray::fromHex("00000000");                        // kind 0
    QCOMPARE(bytes.toHex(), expected.toHex());
    // Without the four bytes of the type, the body is 16 for the id, 16 for the position and 4 for
    // the kind. An item without text ends there: no font, format or width follows.
    QCOMPARE(bytes.size() - 4, 36);

    QGraphicsRectItem root;
    CustomTextItem *read = roundTrip(&item, &root);
    QVERIFY(read);
    QCOMPARE(read->id(), ItemId);
    QCOMPARE(read->pos(), QPointF(1.5, -2));
    QVERIFY(read->toPlainText().isEmpty());
}

// An empty paragraph holds no text, so the HTML type and the name set here are not written: 4
// bytes for the type plus the 36 of an empty body make 40.
void TestTextRecord::htmlWithoutTextWritesKindZero()
{
    CustomTextItem item;
    item.setHtml(QStringLiteral("<p></p>"));
    item.setHtmlType();
    item.setHtmlName(QStringLiteral("empty.html"));
    QCOMPARE(RecordBytes::write(&item).size(), 40);
}

void TestTextRecord::htmlKindHasNoTransform()
{
    CustomTextItem item;
    item.setHtml(QStringLiteral("<p>Lesson <i>one</i></p>"));
    item.setHtmlType();
    item.setHtmlName(QStringLiteral("one.html"));
    item.setHtmlPath(QStringLiteral("/lessons"));
    // Set only to show that it is not stored: the record ends after the path, and the item read
    // back has the identity transform.
    item.setTransform(QTransform().rotate(45));
    item.setPos(3, 4);

    QByteArray bytes = RecordBytes::write(&item);
    auto s = reader(bytes);
    qint32 type = 0, kind = 0;
    QUuid id;
    QPointF pos;
    QString html, name, path;
    *s >> type >> id >> pos >> kind >> html >> name >> path;
    QCOMPARE(s->status(), QDataStream::Ok);
    QVERIFY(s->atEnd());
    QCOMPARE(type, qint32(CustomItemTypeText));
    QCOMPARE(id, item.id());
    QCOMPARE(pos, QPointF(3, 4));
    QCOMPARE(kind, 2);
    QCOMPARE(html, item.toHtml());
    QCOMPARE(name, QStringLiteral("one.html"));
    QCOMPARE(path, QStringLiteral("/lessons"));

    QGraphicsRectItem root;
    CustomTextItem *read = roundTrip(&item, &root);
    QVERIFY(read);
    QVERIFY(read->isHtmlType());
    QCOMPARE(read->transform(), QTransform());
    QCOMPARE(read->toPlainText(), QStringLiteral("Lesson one"));
    QCOMPARE(read->getHtmlPath(), QStringLiteral("/lessons"));
}

// Reads the rich kind by hand in stored order: font, colour, transform, number of runs, then text
// and format per run, and the width last. Unlike the HTML kind, it keeps the transform.
void TestTextRecord::richTextFieldWalk()
{
    CustomTextItem item;
    fillExample(item);
    QFont font(QStringLiteral("DejaVu Sans"), 15);
    item.setFont(font);
    item.setDefaultTextColor(QColor(10, 20, 30));
    item.setTransform(QTransform::fromScale(2, 3));
    item.setTextWidth(240);

    QByteArray bytes = RecordBytes::write(&item);
    auto s = reader(bytes);
    qint32 type = 0, kind = 0, n = 0;
    QUuid id;
    QPointF pos;
    QFont readFont;
    QColor colour;
    QTransform transform;
    *s >> type >> id >> pos >> kind >> readFont >> colour >> transform >> n;
    QCOMPARE(kind, 1);
    QCOMPARE(readFont.pointSize(), 15);
    QCOMPARE(colour, QColor(10, 20, 30));
    QCOMPARE(transform, QTransform::fromScale(2, 3));
    // Every paragraph ends with the mark, the last one too.
    QCOMPARE(n, 3);
    // Runs are counted, not paragraphs: a and b share a paragraph but differ in weight, so they
    // are stored apart, and the paragraph mark is attached to the last run of its paragraph.
    const QStringList expected{QStringLiteral("a"), QStringLiteral("b\r\n"), QStringLiteral("c\r\n")};
    for (int i = 0; i < n; ++i) {
        QString text;
        QTextFormat format;
        *s >> text >> format;
        QCOMPARE(text, expected.at(i));
        QCOMPARE(format.toCharFormat().fontWeight(), i == 0 ? int(QFont::Bold) : int(QFont::Normal));
    }
    double width = 0;
    *s >> width;
    QCOMPARE(width, 240.0);
    QCOMPARE(s->status(), QDataStream::Ok);
    QVERIFY(s->atEnd());
}

void TestTextRecord::fragmentsKeepTheirOwnFormat()
{
    CustomTextItem item;
    fillExample(item);
    QGraphicsRectItem root;
    CustomTextItem *read = roundTrip(&item, &root);
    QVERIFY(read);
    // Two paragraphs, no empty third one.
    QCOMPARE(read->document()->blockCount(), 2);
    QCOMPARE(read->toPlainText(), QStringLiteral("ab\nc"));
    QTextCursor cursor(read->document());
    // charFormat() describes the character before the cursor, so position 1 looks at a and
    // position 2 at b. A normal weight at 2 shows that the bold did not spread.
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    cursor.setPosition(2);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
    // A loaded item can be edited.
    QCOMPARE(read->textInteractionFlags(), Qt::TextEditorInteraction);
}

// Empty paragraphs contain no text run, so they are the ones most easily lost. "one\n" has two
// paragraphs, the second empty, and "one\n\ntwo" has three.
void TestTextRecord::paragraphsSurviveRepeatedSaves_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one line") << QStringLiteral("one");
    QTest::newRow("two paragraphs") << QStringLiteral("one\ntwo");
    QTest::newRow("empty middle paragraph") << QStringLiteral("one\n\ntwo");
    QTest::newRow("trailing empty paragraph") << QStringLiteral("one\n");
}

void TestTextRecord::paragraphsSurviveRepeatedSaves()
{
    QFETCH(QString, text);
    CustomTextItem item;
    item.setPlainText(text);
    QGraphicsRectItem root;
    CustomTextItem *current = &item;
    for (int cycle = 0; cycle < 3; ++cycle) {
        // Each cycle saves what the last one read, while the comparison stays with the original. A
        // change that appears only when a loaded text is saved again is caught as well.
        current = roundTrip(current, &root);
        QVERIFY(current);
        QCOMPARE(current->toPlainText(), text);
        QCOMPARE(current->document()->blockCount(), item.document()->blockCount());
    }
}

void TestTextRecord::languagesAndFormatsSurviveSaveLoadAndCopy()
{
    CustomTextItem item;
    QTextCursor cursor(item.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    cursor.insertText(QStringLiteral("English "), QTextCharFormat());
    cursor.insertText(QStringLiteral("bold"), bold);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Gr\u00fc\u00dfe aus "), italic);
    cursor.insertText(QStringLiteral("M\u00fcnchen"), red);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("\u4f60\u597d"), bold);
    cursor.insertText(QStringLiteral("\uff0c\u4e16\u754c"), QTextCharFormat());
    item.setTextWidth(300);

    QGraphicsRectItem root;
    CustomTextItem *read = roundTrip(&item, &root);
    QVERIFY(read);
    QCOMPARE(read->toPlainText(), item.toPlainText());
    QCOMPARE(fragments(*read), fragments(item));
    QCOMPARE(read->textWidth(), 300.0);

    CustomTextItem copy(*read);
    QCOMPARE(copy.toPlainText(), item.toPlainText());
    QCOMPARE(fragments(copy), fragments(item));
    // And once more through the record of the copy.
    CustomTextItem *again = roundTrip(&copy, &root);
    QVERIFY(again);
    QCOMPARE(fragments(*again), fragments(item));
}

// Cuts the record at every length from the four bytes of the type to one byte short of the whole.
// Each cut must give no item and an error status.
void TestTextRecord::truncatedRecordFailsCleanly()
{
    CustomTextItem item;
    fillExample(item);
    const QByteArray whole = RecordBytes::write(&item);
    QGraphicsRectItem root;
    for (int size = 4; size < whole.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        CustomAbstractItem *read = RecordBytes::read(whole.left(size), &root, &status);
        // A cut after the kind 0 field would be a whole empty record; this
        // record is kind 1, so every cut is short.
        QVERIFY2(!read, qPrintable(QString::number(size)));
        QVERIFY(status != QDataStream::Ok);
    }
    // Counted once after all the cuts: a reader that gave up without deleting its half-filled item
    // would have left it under root.
    QCOMPARE(root.childItems().size(), 0);
}

// A text format can hold properties of many variant types, and the reader accepts only some.
// Brush, pen, string list, text length and double pass; an image and a list of variants do not.
void TestTextRecord::formatPropertiesAreChecked_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("colour brush") << QVariant(QBrush(QColor(1, 2, 3))) << true;
    QTest::newRow("outline pen") << QVariant(QPen(Qt::blue, 2)) << true;
    QTest::newRow("font families") << QVariant(QStringList{QStringLiteral("A"), QStringLiteral("B")}) << true;
    QTest::newRow("length") << QVariant::fromValue(QTextLength(QTextLength::PercentageLength, 50)) << true;
    QTest::newRow("double") << QVariant(2.5) << true;
    QTest::newRow("picture") << QVariant(QImage(4, 4, QImage::Format_ARGB32)) << false;
    QTest::newRow("list") << QVariant(QVariantList{1, 2}) << false;
}

void TestTextRecord::formatPropertiesAreChecked()
{
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    // Ids from UserProperty up are left to applications, so no setting of Qt's own gets in the way
    // of the value. The weight beside it shows that ordinary properties come through as well.
    format.setProperty(QTextFormat::UserProperty + 1, value);
    QByteArray bytes;
    {
        auto s = makeCoreStream(&bytes, QIODevice::WriteOnly);
        *s << QTextFormat(format);
    }
    auto s = reader(bytes);
    QTextFormat read;
    QCOMPARE(RecordReader::readTextFormat(*s, read), accepted);
    if (accepted) {
        QVERIFY(s->atEnd());
        QCOMPARE(read.property(QTextFormat::UserProperty + 1), value);
        QCOMPARE(read.toCharFormat().fontWeight(), int(QFont::Bold));
    } else {
        // A refusal shows in the status as well as in the return value, so code that checks just
        // the stream notices it too.
        QCOMPARE(s->status(), QDataStream::ReadCorruptData);
    }
}

void TestTextRecord::creationRecordHoldsTheWidth()
{
    CustomTextItem item;
    item.setId(ItemId);
    // Put in to show that it is left out: the expected bytes hold position, z, width and a closing
    // false after the id, but no text. Replay takes the text from the live item.
    item.setPlainText(QStringLiteral("not in the record"));
    item.setPos(5, 6);
    item.setZValue(2);
    item.setTextWidth(123.5);
    QByteArray expected;
    {
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        *s << qint32(RecordOpCreateItem) << qint32(CustomItemTypeText) << ItemId << QPointF(5, 6) << 2.0 << 123.5
           << false;
    }
    QCOMPARE(RecordBytes::creation(&item).toHex(), expected.toHex());
}

// The stream says 90 while the live item is 180 wide, so the result shows where each value comes
// from: the width from the record, text and colour from the live item.
void TestTextRecord::builderCopiesTheLiveItem()
{
    PageFixture source;
    auto *live = new CustomTextItem(source.page->parentItem());
    fillExample(*live);
    live->setDefaultTextColor(Qt::blue);
    live->setTextWidth(180);
    const ItemKind *row = ItemKinds::find(CustomItemTypeText);
    QVERIFY(row && row->buildReplay);
    QVERIFY(row->storesZ);

    // The fields after the head: the width, then whatever follows.
    QByteArray fields;
    {
        auto s = makeCoreStream(&fields, QIODevice::WriteOnly);
        *s << 90.0 << qint32(0x5a5a5a5a);
    }
    PageFixture player;
    QMap<QUuid, CustomAbstractItem *> items;
    PlayerBuildContext context;
    context.parent = player.page->parentItem();
    context.sourcePage = source.page;
    context.type = CustomItemTypeText;
    context.id = live->id();
    context.items = &items;
    {
        auto s = reader(fields);
        auto *built = qobject_cast<CustomTextItem *>(row->buildReplay(*s, context));
        QVERIFY(built);
        // The marker behind the width must be the next thing in the stream. A builder that read
        // too little or too much would shift everything recorded after it.
        qint32 next = 0;
        *s >> next;
        QCOMPARE(next, qint32(0x5a5a5a5a));
        QCOMPARE(built->parentItem(), player.page->parentItem());
        QCOMPARE(built->toPlainText(), live->toPlainText());
        QCOMPARE(built->textWidth(), 90.0);
        QCOMPARE(built->defaultTextColor(), QColor(Qt::blue));
        // With a shared document an edit of one item would change the other too. The copy
        // therefore has its own, with itself as parent, and the two are deleted together.
        QVERIFY(built->document() != live->document());
        QCOMPARE(built->document()->parent(), built);
    }
    // No live item: the fields are still read, no item is made.
    context.id = QUuid::createUuid();
    auto s = reader(fields);
    // Even without an item the width has to be consumed, or the next read would start in the
    // middle of this record.
    QVERIFY(!row->buildReplay(*s, context));
    qint32 next = 0;
    *s >> next;
    QCOMPARE(next, qint32(0x5a5a5a5a));
}

void TestTextRecord::pageLoadReplacesTextItemsByCopies()
{
    PageFixture saved;
    auto *rich = new CustomTextItem(saved.page->parentItem());
    fillExample(*rich);
    rich->setDefaultTextColor(QColor(0, 128, 0));
    rich->setPos(40, 50);
    auto *html = new CustomTextItem(saved.page->parentItem());
    html->setHtml(QStringLiteral("<p>page</p>"));
    html->setHtmlType();
    QByteArray bytes;
    {
        auto s = makeCoreStream(&bytes, QIODevice::WriteOnly);
        PageStream::savePage(*saved.page, *s);
    }

    PageFixture loaded(true);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(loaded.page->loadTemp(*makeCoreStream(&buffer)));
    QList<CustomTextItem *> visible, hidden;
    for (QGraphicsItem *child : loaded.page->parentItem()->childItems()) {
        if (auto *text = qobject_cast<CustomTextItem *>(static_cast<QGraphicsObject *>(child)))
            (text->isVisible() ? visible : hidden) << text;
    }
    QCOMPARE(visible.size(), 2);
    QCOMPARE(hidden.size(), 1);
    // The one read keeps the saved id and stays hidden; its copy shows.
    QCOMPARE(hidden.first()->id(), rich->id());
    // The order of the two visible texts is not assumed; the type tells them apart.
    CustomTextItem *copy = visible.first()->isHtmlType() ? visible.last() : visible.first();
    CustomTextItem *page = visible.first()->isHtmlType() ? visible.first() : visible.last();
    QVERIFY(copy->id() != rich->id());
    QCOMPARE(copy->toPlainText(), QStringLiteral("ab\nc"));
    QCOMPARE(copy->pos(), QPointF(40, 50));
    QCOMPARE(copy->defaultTextColor(), QColor(0, 128, 0));
    QCOMPARE(copy->textInteractionFlags(), Qt::TextEditorInteraction);
    QVERIFY(copy->toolItemInstalled());
    // The HTML text keeps its saved id: it is shown as read, and the one hidden text counted above
    // is the rich one.
    QCOMPARE(page->id(), html->id());

    const QString original = RecordingPageRecorder::name(rich->id());
    const QStringList log = loaded.recorded();
    // indexOf() gives -1 for a missing entry, and the checks below look one entry back, so the
    // position must be above 0. The removal has to stand directly between begin and end.
    const int removed = log.indexOf(QStringLiteral("removeItem %1").arg(original));
    QVERIFY2(removed > 0, qPrintable(log.join(QLatin1Char('\n'))));
    QCOMPARE(log.at(removed - 1), QStringLiteral("beginAddRemoveItem"));
    QCOMPARE(log.at(removed + 1), QStringLiteral("endAddRemoveItem"));
    // value(0) gives an empty string when nothing was copied, so the check below fails instead of
    // reading past the list. The entry must name the visible copy and not the text that was
    // removed.
    const QString copies = log.filter(QStringLiteral("copyItems")).value(0);
    QVERIFY(copies.contains(RecordingPageRecorder::name(copy->id())));
    QVERIFY(!copies.contains(original));
}

void TestTextRecord::replayCopiesTheLiveText()
{
    ReplayRig rig;
    auto *text = new CustomTextItem(rig.page->parentItem());
    fillExample(*text);
    text->setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
    text->setDefaultTextColor(QColor(0, 0, 160));
    text->setTextWidth(220);
    text->setPos(100, 120);
    text->setZValue(3);
    // Recorded before the move, so the recording starts with the text at (100, 120). The position
    // (180, 160) checked at the end shows that the move was replayed too.
    rig.recorder()->createItem(text);
    rig.move(text, QPointF(180, 160));
    // Two blank pages would also compare as equal, so the text must have left some ink first.
    QVERIFY(ReplayRig::inkPixels(ReplayRig::render(rig.page)) > 50);

    QCOMPARE(rig.replayAndCompare(), 0);
    auto *replayed = qobject_cast<CustomTextItem *>(rig.replayed(text->id()));
    QVERIFY(replayed);
    QCOMPARE(replayed->toPlainText(), text->toPlainText());
    QCOMPARE(replayed->textWidth(), 220.0);
    QCOMPARE(replayed->pos(), QPointF(180, 160));
    QCOMPARE(replayed->zValue(), 3.0);
    QVERIFY(replayed->document() != text->document());
}

QTEST_MAIN(TestTextRecord)
#include "tst_textrecord.moc"
