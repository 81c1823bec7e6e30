#include "content/table/tablelineedit.h"

#include "platform/corelog.h"

#include <QAbstractTextDocumentLayout>
#include <QDebug>
#include <QtMath>

namespace {
// Space between the cell's edge and its text, as the cell draws it.
constexpr int TextMargin = 2;
} // namespace

TableLineEdit::TableLineEdit(QWidget *parent)
    : QTextEdit(parent)
{
    // The cell's own border frames the editor; a frame of its own and the
    // document's wide default margin would leave a cell's height too little
    // room for one line.
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(TextMargin);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitText(); });
}

TableLineEdit::~TableLineEdit()
{
    qCDebug(lcCore) << "Destroy TableLineEdit";
}

void TableLineEdit::setCellRect(const QRect &cell)
{
    m_cell = cell;
    setGeometry(cell);
    fitText();
}

void TableLineEdit::fitText()
{
    if (!m_cell.isValid())
        return;
    const int text = qCeil(document()->documentLayout()->documentSize().height()) + 2 * frameWidth();
    int height = qMax(m_cell.height(), text);
    // Beyond the grid's bottom the text scrolls instead.
    if (QWidget *grid = parentWidget())
        height = qMin(height, qMax(m_cell.height(), grid->height() - m_cell.top()));
    if (height != this->height())
        resize(m_cell.width(), height);
}
