/*
 * Puts an embedded formula window into a dialog with buttons. MathML goes in through setText() and
 * comes back through text(), while image() takes the window's picture and recolours it pixel by
 * pixel. The constructor has to set up the form first, because the layout and the buttons it then
 * uses exist only after that.
 */
#include "content/formula/formulatoreditor.h"

#include "content/formula/ui_formulatoreditor.h"
#include "mathml/qformulatormainwindow.h"

#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

FormulatorEditor::FormulatorEditor(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_FormulatorEditor)
{
    ui->setupUi(this);
    m_formulator = new QFormulatorMainWindow(true, nullptr, Qt::WindowFlags());
    // The layout takes the window in as a child widget of the dialog.
    ui->verticalLayout->insertWidget(0, m_formulator);
    setWindowFlags(Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Formula Editor"));
    // completeEdit names both a signal with an argument and a slot without one, so qOverload<>()
    // is needed to pick the slot.
    connect(ui->okButton, &QPushButton::clicked, this, qOverload<>(&FormulatorEditor::completeEdit));
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->keyboardButton, &QToolButton::clicked, this, &FormulatorEditor::openKeyboard);
}

FormulatorEditor::~FormulatorEditor()
{
    // Frees only the form's set of pointers; the widgets are children of the dialog and go with
    // it.
    delete ui;
}

QString FormulatorEditor::text() const
{
    return m_formulator->mathML();
}

void FormulatorEditor::setText(const QString &mathML)
{
    m_formulator->setMathML(mathML);
}

QPixmap FormulatorEditor::image() const
{
    const QImage out = whiteToTransparent(m_formulator->image().toImage());
    return out.isNull() ? QPixmap() : QPixmap::fromImage(out);
}

QImage FormulatorEditor::whiteToTransparent(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    if (out.isNull())
        return QImage();
    const QRgb opaqueWhite = QColor(255, 255, 255, 255).rgb();
    // Starting from transparent white, the loop only copies the pixels that differ from opaque
    // white: 0xFFFFFFFF is skipped and stays 0x00FFFFFF, while 0xFFFEFEFE is copied unchanged.
    out.fill(qRgba(255, 255, 255, 0));
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        QRgb *to = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            if (from[x] != opaqueWhite)
                to[x] = from[x];
        }
    }
    return out;
}

void FormulatorEditor::retranslateUi()
{
    ui->okButton->setText(tr("Ok"));
    ui->cancelButton->setText(tr("Cancel"));
    setWindowTitle(tr("Formula Editor"));
}

void FormulatorEditor::completeEdit()
{
    emit completeEdit(m_formulator->mathML());
    accept();
}
