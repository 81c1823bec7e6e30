#include "content/text/customtextitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "content/text/textitemdocument.h"
#include "items/customitemtype.h"
#include "records/itemkinds.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

// The text item's record, its creation record and the replay of that
// (writeTextItem and readTextItem are declared with the class).

using namespace RecordReader;

namespace {

// Record kinds.
constexpr qint32 KindEmpty = 0;
constexpr qint32 KindRichText = 1;
constexpr qint32 KindHtml = 2;
// Written after every paragraph of a kind-1 record.
const QString ParagraphEnd = QStringLiteral("\r\n");

// The creation record carries the text width only; the player copies the
// rest from the live item.
void createTextItem(QDataStream &stream, CustomTextItem *item)
{
    stream << double(item->textWidth());
}

CustomAbstractItem *buildTextItem(QDataStream &stream, PlayerBuildContext &context)
{
    double width = -1;
    if (!readBoundedReal(stream, -MaxCoordinate, MaxCoordinate, width))
        return nullptr;
    auto *source = qobject_cast<CustomTextItem *>(context.liveSource());
    if (!source)
        return nullptr;
    auto *item = new CustomTextItem(context.parent);
    item->setFont(source->font());
    item->setDefaultTextColor(source->defaultTextColor());
    item->setDocument(TextItemDocument::copyOf(source->document(), item));
    // After the document, whose clone brings the live item's width.
    item->setTextWidth(width);
    return item;
}

const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomTextItem, readTextItem, writeTextItem>(CustomItemTypeText);
    kind.writeCreation = creationWriter<CustomTextItem, createTextItem>();
    kind.buildReplay = buildTextItem;
    return kind;
}());

} // namespace

QDataStream &writeTextItem(QDataStream &stream, CustomTextItem *item)
{
    stream << item->id() << item->pos();
    if (item->toPlainText().isEmpty()) {
        stream << KindEmpty;
        return stream;
    }
    if (item->isHtmlType()) {
        stream << KindHtml << item->toHtml() << item->getHtmlName() << item->getHtmlPath();
        return stream;
    }
    stream << KindRichText << item->font() << item->defaultTextColor() << item->transform();
    QStringList texts;
    QList<QTextFormat> formats;
    QTextFrame *root = item->document()->rootFrame();
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        for (QTextBlock::iterator f = block.begin(); !f.atEnd(); ++f) {
            const QTextFragment fragment = f.fragment();
            if (!fragment.isValid())
                continue;
            texts << fragment.text();
            formats << fragment.charFormat();
        }
        if (!block.blockFormat().boolProperty(QTextFormat::BlockNonBreakableLines) && !texts.isEmpty())
            texts.last() += ParagraphEnd;
    }
    stream << qint32(texts.size());
    for (int i = 0; i < texts.size(); ++i)
        stream << texts.at(i) << formats.at(i);
    stream << double(item->textWidth());
    return stream;
}

QDataStream &readTextItem(QDataStream &stream, CustomTextItem *item)
{
    QUuid id;
    QPointF pos;
    qint32 kind = 0;
    if (!readQtValue(stream, id) || !readPoint(stream, pos))
        return stream;
    stream >> kind;
    if (!check(stream))
        return stream;
    item->setId(id);
    item->setPos(pos);
    if (kind == KindEmpty)
        return stream;
    if (kind == KindHtml) {
        QString html, name, path;
        if (!readQtValue(stream, html) || !readQtValue(stream, name) || !readQtValue(stream, path))
            return stream;
        item->setHtml(html);
        item->setHtmlType();
        item->setHtmlName(name);
        item->setHtmlPath(path);
        return stream;
    }
    QFont font;
    QColor color;
    QTransform transform;
    if (!readFont(stream, font) || !readColor(stream, color) || !readTransform(stream, transform))
        return stream;
    item->setFont(font);
    item->setDefaultTextColor(color);
    // A loaded item stays editable whatever kind value the record holds.
    item->setTextInteractionFlags(Qt::TextEditorInteraction);
    item->setTransform(transform);
    // Each fragment takes at least an empty string and an empty format.
    qint32 n = 0;
    if (!readCount(stream, 4 + 4 + 4, n))
        return stream;
    QTextCursor cursor(item->document());
    cursor.movePosition(QTextCursor::End);
    for (qint32 i = 0; i < n; ++i) {
        QString text;
        QTextFormat format;
        if (!readQtValue(stream, text) || !readTextFormat(stream, format))
            return stream;
        // Every paragraph was written with an end mark, the last one too;
        // inserting that one would add an empty paragraph per save.
        if (i == n - 1 && text.endsWith(ParagraphEnd))
            text.chop(ParagraphEnd.size());
        // Each fragment keeps its own format; merging into the running
        // format would carry bold or colour into the plain text after it.
        cursor.insertText(text, format.toCharFormat());
    }
    item->setTextCursor(cursor);
    // Under the budget of the page being read.
    item->resolvePictures();
    double width = -1;
    if (!readBoundedReal(stream, -MaxCoordinate, MaxCoordinate, width))
        return stream;
    item->setTextWidth(width);
    return stream;
}
