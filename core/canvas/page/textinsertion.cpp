/*
 * Creates text items from an HTML file, a rich text document or a plain string and hands each to
 * the page's actions through addText. The two insertText overloads share newTextBox and leave
 * their item in BoardContext as the pending text. removeInsertText later looks it up there and
 * takes it back if nothing was typed. That pending text is one for the whole board, not one per
 * page.
 */
#include "canvas/page/textinsertion.h"

#include "canvas/page/pageactions.h"
#include "canvas/page/backgroundimageitem.h"
#include "canvas/page/iteminserter.h"
#include "canvas/input/textboxtool.h"
#include "canvas/page/workspace.h"
#include "content/text/customtextitem.h"
#include "content/text/textitemdocument.h"
#include "content/text/texttool.h"
#include "platform/corelog.h"
#include "platform/corerandom.h"
#include "records/picturebudget.h"
#include "state/boardcontext.h"

#include <QDebug>
#include <QFile>
#include <QGraphicsRectItem>
#include <QImageReader>
#include <QTextCodec>
#include <QTextDocument>

namespace {
// Where an HTML page goes on the page, scene coordinates.
const QPointF HtmlPosition(350, 10);

void addText(WorkSpace *page, CustomTextItem *text)
{
    page->actions().addNew({text}, PageActions::Report::Creation, PageActions::Order::PushThenRecord);
}

// The background picture's size as its file says, without decoding it;
// empty without a picture.
QSize backgroundSize(WorkSpace *page)
{
    BackgroundImageItem *background = page->backgroundImageItem();
    if (!background || background->fileName().isEmpty())
        return QSize();
    // Reads only as much of the file as the size needs. The result is an invalid size when the
    // file cannot be read or its format does not tell.
    return QImageReader(background->fileName()).size();
}

CustomTextItem *newTextBox(WorkSpace *page, const QPointF &scenePos)
{
    auto *text = new CustomTextItem(page->parentItem());
    // Comes before setFocus, which does nothing on an item that is not focusable.
    text->setFlag(QGraphicsItem::ItemIsFocusable, true);
    // setPos counts in the parent's coordinates, so the scene point is mapped into the root first.
    text->setPos(page->parentItem()->mapFromScene(scenePos));
    text->setFocus(Qt::OtherFocusReason);
    return text;
}
} // namespace

QString TextInsertion::htmlWithFolder(const QByteArray &bytes, const QString &folder)
{
    // A local codec: the process's locale codec also encodes file names, so
    // it is never changed for one file.
    QTextCodec *fallback = QTextCodec::codecForName("GB18030");
    // A BOM or a charset named in the page wins over the fallback.
    QTextCodec *codec = fallback ? QTextCodec::codecForHtml(bytes, fallback) : QTextCodec::codecForHtml(bytes);
    QString html = codec->toUnicode(bytes);
    const QString marker = QStringLiteral("src=\"");
    // With the folder /a/b, src="x.png" becomes src="/a/b/x.png". A folder named A&B is written as
    // A&amp;B, which the HTML parser turns back into the real name.
    html.replace(marker, marker + folder.toHtmlEscaped() + QLatin1Char('/'));
    return html;
}

void TextInsertion::insertHTML(WorkSpace *page, const QString &path, const QString &name, double width1, double width2)
{
    auto *text = new CustomTextItem(page->parentItem());
    text->setHtmlType();
    text->setHtmlName(name);
    text->setHtmlPath(path);
    text->setPos(page->parentItem()->mapFromScene(HtmlPosition));
    QFile file(path + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcCore) << "Open html failed!";
        // The item already hangs under the page's root; deleting it takes it off the page again,
        // before any handles or record exist.
        delete text;
        return;
    }
    // The page may show the pictures beside it, within one page's budget.
    text->setPictureFolder(path);
    {
        // The inner block keeps the budget in force for setHtml alone; its scope has ended before
        // the item gets its handles.
        PictureBudget budget;
        PictureBudget::Scope pictures(budget);
        text->setHtml(htmlWithFolder(file.readAll(), path));
    }
    file.close();
    text->setZValue(0);
    text->installToolItem();
    text->setTextWidth(width1 + width2);
    addText(page, text);
}

void TextInsertion::insertText(WorkSpace *page, const QTextDocument *document, const QPointF &pos, double width)
{
    if (page->locked())
        return;
    // Runs before the new box is made, because that box starts out empty itself.
    TextBoxTool::removeEmptyText();
    CustomTextItem *text = newTextBox(page, pos);
    // The caller's width is ignored here: on a page 1920 wide the empty box is 640 wide.
    if (!document || document->isEmpty())
        width = page->sceneRect().width() / 3;
    else {
        // The item owns its document; the caller's stays the caller's, so
        // neither can delete the other's.
        text->setDocument(TextItemDocument::copyOf(document, text));
    }
    text->setTextWidth(width);
    text->installToolItem();
    const QPointF shift = ItemInserter::letterboxShift(page->sceneRect(), backgroundSize(page));
    text->moveBy(shift.x(), shift.y());
    addText(page, text);
    // From here removeInsertText can find the box and take it back if it stays empty.
    BoardContext::instance().setPendingText(text);
}

void TextInsertion::insertText(WorkSpace *page, const QString &string)
{
    if (page->locked())
        return;
    TextBoxTool::removeEmptyText();
    // The remainder keeps each coordinate within a band of 100 units: a random 257 gives 57 + 100
    // = 157. The point is a plain scene point, so no letterbox shift is added.
    const int x = CoreRandom::next() % 100 + 100;
    const int y = CoreRandom::next() % 100 + 100;
    CustomTextItem *text = newTextBox(page, QPointF(x, y));
    text->setTextWidth(page->sceneRect().width() / 3);
    // Set as plain text, so markup in the string shows as typed.
    text->setPlainText(string);
    text->installToolItem();
    addText(page, text);
    BoardContext::instance().setPendingText(text);
}

void TextInsertion::removeInsertText()
{
    CustomTextItem *text = BoardContext::instance().pendingText();
    // Only a text without any character is taken back; a single space keeps it.
    if (text && text->toPlainText().isEmpty()) {
        // The text's own page is asked, since the pending text may sit on a page other than the
        // one shown. A text on no page stays pending.
        if (WorkSpace *page = text->workSpace()) {
            page->removeCustomItem(QList<CustomAbstractItem *>{text});
            BoardContext::instance().setPendingText(nullptr);
        }
    }
    // Runs whether or not a text was taken back.
    if (TextTool *tool = WorkSpace::textTool())
        tool->setVisible(false);
}
