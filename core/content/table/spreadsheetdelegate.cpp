/*
 * Opens a text editor over a grid cell, carries the text between model and editor, and paints the
 * cell. The view asks for the editor, has it placed and filled, and calls setModelData once
 * commitData is emitted; the event filter decides which keys and focus changes lead there.
 * Painting finds the cell through parent(), so the delegate has to be a child of the QTableWidget
 * it serves: with another parent it draws nothing.
 */
#include "content/table/spreadsheetdelegate.h"

#include "content/table/spreadsheetitem.h"
#include "content/table/tablelineedit.h"
#include "platform/corelog.h"

#include <QDebug>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTableWidget>
#include <QTextEdit>

SpreadSheetDelegate::SpreadSheetDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

SpreadSheetDelegate::~SpreadSheetDelegate() = default;

QColor SpreadSheetDelegate::highlightColor(const QColor &background)
{
    // A background of (250, 100, 0) gives (255, 120, 20): the cap keeps red in range, since QColor
    // takes no channel above 255.
    if (!background.isValid())
        return QColor(32, 141, 232, 50);
    return QColor(qMin(background.red() + 20, 255), qMin(background.green() + 20, 255),
                  qMin(background.blue() + 20, 255), background.alpha());
}

bool SpreadSheetDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Losing the focus to the page (the board keeps the keyboard elsewhere)
    // neither commits nor closes the editor.
    auto *widget = qobject_cast<QWidget *>(object);
    // Returning false lets the editor handle the event itself but skips the base filter, which
    // would commit and close here.
    if (event->type() == QEvent::FocusOut || (event->type() == QEvent::Hide && widget && widget->isWindow())) {
        qCDebug(lcCore) << "Event filter";
        return false;
    }
    // Tab and Backtab end the edit and move on to the next or the previous
    // cell. Qt 5's item delegates leave both keys to a text edit, which
    // would type a tab character into the cell instead.
    if (event->type() == QEvent::KeyPress && widget) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Key_Tab with Shift held counts as backwards too, so both forms of that key press
            // move the same way. With Ctrl or Alt the key goes to the base filter.
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // The commit has to come before the close, which ends the edit: text not yet in the
            // model would be lost.
            emit commitData(widget);
            emit closeEditor(widget,
                             back ? QAbstractItemDelegate::EditPreviousItem : QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QItemDelegate::eventFilter(object, event);
}

void SpreadSheetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *grid = qobject_cast<QTableWidget *>(parent());
    auto *cell = grid ? dynamic_cast<SpreadSheetItem *>(grid->item(index.row(), index.column())) : nullptr;
    // A place without an item, or with a plain QTableWidgetItem, is left unpainted, selection
    // included.
    if (!cell)
        return;
    QStyleOptionViewItem look(option);
    look.palette.setBrush(QPalette::All, QPalette::Highlight, QBrush(highlightColor(cell->backgroundColor())));
    QItemDelegate::paint(painter, look, index);
    // Drawn after the base paint so that it covers the text. Each paint scales the stored picture
    // afresh, so repeated resizing of the cell does not blur it further.
    const QImage image = cell->image();
    if (!image.isNull()) {
        const QRect r = option.rect;
        painter->drawImage(r.topLeft(),
                           image.scaled(r.width(), r.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

QWidget *SpreadSheetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    auto *editor = new TableLineEdit(parent);
    editor->setObjectName(QStringLiteral("editor"));
    if (auto *grid = qobject_cast<QWidget *>(this->parent()))
        editor->setFont(grid->font());
    qCDebug(lcCore) << "--" << parent << editor << "--";
    return editor;
}

void SpreadSheetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QTextEdit *>(editor))
        edit->setPlainText(index.model()->data(index, Qt::EditRole).toString());
}

void SpreadSheetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Text goes through as plain text both ways, so markup typed into a cell stays literal
    // characters.
    if (auto *edit = qobject_cast<QTextEdit *>(editor))
        model->setData(index, edit->toPlainText(), Qt::EditRole);
}

void SpreadSheetDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    // The editor needs the cell's rectangle itself, not just a geometry, because it fits its
    // height again whenever its text changes.
    if (auto *edit = qobject_cast<TableLineEdit *>(editor))
        edit->setCellRect(option.rect);
    else
        QItemDelegate::updateEditorGeometry(editor, option, index);
}
