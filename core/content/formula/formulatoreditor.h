#pragma once

#include "core_global.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QString>

class QFormulatorMainWindow;
class Ui_FormulatorEditor;

// The one formula editor dialog of the process (made by the page's
// initializeStaticTool()): the formula editor window above a keyboard
// button, OK and Cancel. Run modally with exec(): Accepted after OK (which
// first emits completeEdit with the MathML), Rejected after Cancel or the
// window's close button, with nothing emitted.
//
// A formula tool loads it with setText(), runs exec(), and on Accepted takes
// text() and image() for the formula item.
class CORE_EXPORT FormulatorEditor : public QDialog
{
    Q_OBJECT

public:
    explicit FormulatorEditor(QWidget *parent = nullptr);
    ~FormulatorEditor() override;

    // The formula as MathML (one <math> element).
    QString text() const;
    // Loads a formula; an empty string is the empty formula.
    void setText(const QString &mathML);
    // The formula's picture with its opaque white made transparent; null
    // for the empty formula.
    QPixmap image() const;
    // The picture rule of image(): an ARGB32 copy of picture in which only
    // pixels of exactly opaque white (0xFFFFFFFF) become transparent white;
    // near-white, grey edges and translucent white stay as they are. A null
    // picture gives a null picture.
    static QImage whiteToTransparent(const QImage &picture);

    void retranslateUi();

    // The embedded editor window, owned by the dialog.
    QFormulatorMainWindow *formulator() const { return m_formulator; }
    // The form's widgets (buttons), owned by the dialog.
    const Ui_FormulatorEditor *form() const { return ui; }

signals:
    // The MathML of an accepted edit, just before the dialog closes.
    void completeEdit(const QString &mathML);
    // The keyboard button: the host may show an on-screen keyboard.
    void openKeyboard();

protected slots:
    // OK: emits completeEdit(text()), then accept().
    void completeEdit();

private:
    QFormulatorMainWindow *m_formulator = nullptr;
    Ui_FormulatorEditor *ui = nullptr;
};
