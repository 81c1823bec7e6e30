#pragma once

#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QString>

class QAction;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QToolBar;
class QToolButton;

// The formula editor window: the MathML source of one formula, a row of
// template buttons that insert snippets at the cursor, and a live preview.
// Text that does not parse leaves the preview, image() and mathML() at the
// last good formula and shows the error with its line and column.
//
// Sits in a layout as a plain widget (a layout takes away its window flag).
class QFormulatorMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The empty formula: what a new, blank editor stands for.
    static const QString EmptyFormula;

    // One template button: a translated label and the snippet it inserts.
    struct Template
    {
        QString name;
        QString snippet;
    };

    // embedded: the window lives inside another window (a dialog) and shows
    // no title of its own.
    explicit QFormulatorMainWindow(bool embedded, QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QFormulatorMainWindow() override;

    bool isEmbedded() const { return m_embedded; }

    // The formula as MathML, one <math> element: the source when it is a
    // valid formula, else the last good one; EmptyFormula for a blank
    // source.
    QString mathML() const;
    // Loads a formula (its source); an empty string is the empty formula.
    // Text that does not parse leaves no good formula: mathML() gives
    // EmptyFormula and image() null until the source is mended.
    void setMathML(const QString &mathML);

    // The rendered formula on opaque white (0xFFFFFFFF), with a small blank
    // margin, in the formula font (MathMLRenderer::formulaFont()); null for
    // the empty formula.
    QPixmap image() const;

    // Whether the source is a valid formula (blank counts as valid: the
    // empty formula).
    bool sourceIsValid() const;
    // The error shown under the preview, "" while the source is valid.
    QString errorText() const;
    int errorLine() const;
    int errorColumn() const;

    // How long typing must pause before the preview renders again (ms), so
    // that a half-typed formula does not flicker through its errors. The
    // accessors above never wait for it; they answer for the source as it
    // is.
    static constexpr int PreviewDelay = 250;

    QPlainTextEdit *sourceEdit() const { return m_source; }
    QLabel *previewLabel() const { return m_preview; }
    QToolBar *templateBar() const { return m_templateBar; }

    // The template buttons, in the toolbar's order (Greek letters last).
    static QList<Template> templates();
    // Inserts a snippet at the cursor in place of the selection. Into a
    // blank source it comes wrapped in <math>; with the cursor outside the
    // <math> element it goes just before </math>, so that a click on a
    // freshly loaded formula still gives a formula.
    void insertSnippet(const QString &snippet);

signals:
    // The good formula changed (preview, image() and mathML()).
    void formulaChanged();

public slots:
    void retranslateUi();

private slots:
    // Checks and renders the source now.
    void sourceChanged();

private:
    // Runs a render the preview delay still holds back.
    void catchUp() const;

    void buildTemplates();
    void showError(const QString &message, int line, int column);
    void showPreview();

    bool m_embedded = false;
    QPlainTextEdit *m_source = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_status = nullptr;
    QToolBar *m_templateBar = nullptr;
    QToolButton *m_greekButton = nullptr;
    QList<QAction *> m_templateActions;
    QTimer *m_previewTimer = nullptr;
    // The last good formula and its picture.
    QString m_goodText;
    QImage m_goodImage;
    bool m_sourceValid = true;
    QString m_errorMessage;
    int m_errorLine = 0;
    int m_errorColumn = 0;
};
