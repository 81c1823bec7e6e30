/*
 * Keeps a text box of MathML and its rendered picture in step. An edit restarts a timer, and its
 * timeout runs sourceChanged(), which renders the text and ends in showPreview() or showError().
 * The good text and picture are replaced together on success and kept on failure, unless
 * setMathML() has emptied them first. The getters for formula, picture and error call catchUp()
 * before they read this shared state, so a pending edit is processed at once. Template buttons go
 * through insertSnippet(), which edits the text box and so joins the same path.
 */
#include "mathml/qformulatormainwindow.h"

#include "mathml/mathmlrenderer.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

const QString QFormulatorMainWindow::EmptyFormula = QStringLiteral("<math><mrow><mi></mi></mrow></math>");

namespace {

// Greek letters offered by the template row, as code points.
constexpr char16_t GreekLetters[] = {
    0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B8, 0x03BB, 0x03BC, 0x03C0, 0x03C1,
    0x03C3, 0x03C6, 0x03C9, 0x0393, 0x0394, 0x0398, 0x03A0, 0x03A3, 0x03A6, 0x03A9,
};

// Without the closing bracket, so that an opening tag with attributes is found too.
const QLatin1String MathOpen("<math");
const QLatin1String MathClose("</math>");

} // namespace

QFormulatorMainWindow::QFormulatorMainWindow(bool embedded, QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_embedded(embedded)
{
    setObjectName(QStringLiteral("QFormulatorMainWindow"));

    m_templateBar = new QToolBar(this);
    m_templateBar->setObjectName(QStringLiteral("templateBar"));
    m_templateBar->setMovable(false);
    m_templateBar->setFloatable(false);
    m_templateBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, m_templateBar);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical, central);
    m_source = new QPlainTextEdit(splitter);
    m_source->setObjectName(QStringLiteral("sourceEdit"));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next widget instead of typing a tab character.
    m_source->setTabChangesFocus(true);
    auto *scroll = new QScrollArea(splitter);
    scroll->setObjectName(QStringLiteral("previewArea"));
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Base);
    m_preview = new QLabel(scroll);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setAutoFillBackground(true);
    // The rendered picture is opaque white, so the label around it is painted white under any
    // colour theme and the picture shows no edge.
    QPalette white = m_preview->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_preview->setPalette(white);
    scroll->setWidget(m_preview);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    m_status = new QLabel(central);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette red = m_status->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    m_status->setPalette(red);
    layout->addWidget(m_status);
    setCentralWidget(central);

    m_previewTimer = new QTimer(this);
    // Starting a running timer begins its countdown again, so with keystrokes 100 ms apart nothing
    // renders until 250 ms after the last one.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(PreviewDelay);
    connect(m_previewTimer, &QTimer::timeout, this, &QFormulatorMainWindow::sourceChanged);

    // The order matters: retranslateUi() writes to the Greek button and the actions that
    // buildTemplates() creates. The closing sourceChanged() brings the status and preview into
    // their blank state without waiting for the timer.
    buildTemplates();
    retranslateUi();
    connect(m_source, &QPlainTextEdit::textChanged, m_previewTimer, qOverload<>(&QTimer::start));
    sourceChanged();
}

QFormulatorMainWindow::~QFormulatorMainWindow() = default;

// The names are translated on each call, so a later call gives them in the current language. The
// order is a contract: buildTemplates() counts the Greek letters from the end, and retranslateUi()
// pairs names with actions by index.
QList<QFormulatorMainWindow::Template> QFormulatorMainWindow::templates()
{
    QList<Template> list{
        {tr("Fraction"), QStringLiteral("<mfrac><mi>a</mi><mi>b</mi></mfrac>")},
        {tr("Power"), QStringLiteral("<msup><mi>x</mi><mn>2</mn></msup>")},
        {tr("Index"), QStringLiteral("<msub><mi>x</mi><mi>i</mi></msub>")},
        {tr("Square root"), QStringLiteral("<msqrt><mi>x</mi></msqrt>")},
        {tr("Root"), QStringLiteral("<mroot><mi>x</mi><mn>3</mn></mroot>")},
        {tr("Sum"), QStringLiteral("<munderover><mo>") + QChar(0x2211)
                        + QStringLiteral("</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow><mi>n</mi></munderover>")},
        {tr("Integral"),
         QStringLiteral("<msubsup><mo>") + QChar(0x222B) + QStringLiteral("</mo><mi>a</mi><mi>b</mi></msubsup>")},
        {tr("Brackets"), QStringLiteral("<mrow><mo>(</mo><mi>x</mi><mo>)</mo></mrow>")},
    };
    // These code points each fit in one UTF-16 unit, so a single QChar holds the letter. It serves
    // as its own label and needs no translation.
    for (char16_t letter : GreekLetters) {
        const QString text = QString(QChar(ushort(letter)));
        list.append({text, QStringLiteral("<mi>") + text + QStringLiteral("</mi>")});
    }
    return list;
}

void QFormulatorMainWindow::buildTemplates()
{
    const QList<Template> all = templates();
    const int greekCount = int(sizeof(GreekLetters) / sizeof(GreekLetters[0]));
    auto *greekMenu = new QMenu(this);
    for (int i = 0; i < all.size(); ++i) {
        const QString snippet = all.at(i).snippet;
        auto *action = new QAction(all.at(i).name, this);
        action->setData(snippet);
        connect(action, &QAction::triggered, this, [this, snippet] { insertSnippet(snippet); });
        m_templateActions.append(action);
        // With 8 templates before 20 Greek letters the list has 28 entries, so indexes 0 to 7
        // become toolbar buttons and 8 to 27 go into the menu.
        if (i < all.size() - greekCount)
            m_templateBar->addAction(action);
        else
            greekMenu->addAction(action);
    }
    m_greekButton = new QToolButton(m_templateBar);
    m_greekButton->setObjectName(QStringLiteral("greekButton"));
    m_greekButton->setPopupMode(QToolButton::InstantPopup);
    m_greekButton->setMenu(greekMenu);
    m_templateBar->addWidget(m_greekButton);
}

void QFormulatorMainWindow::retranslateUi()
{
    setWindowTitle(m_embedded ? QString() : tr("Formula"));
    m_source->setPlaceholderText(tr("MathML, for example <math><mi>x</mi></math>"));
    const QList<Template> all = templates();
    for (int i = 0; i < m_templateActions.size() && i < all.size(); ++i)
        m_templateActions.at(i)->setText(all.at(i).name);
    m_greekButton->setText(tr("Greek"));
    // The line and column wording is translated as well, so a visible error is composed again from
    // its stored parts.
    if (!m_sourceValid)
        m_status->setText(errorText());
}

// Lets const getters run the overdue render, so calling one can emit formulaChanged(). A slot that
// then reads the formula does not start a second render, because sourceChanged() stops the timer
// first.
void QFormulatorMainWindow::catchUp() const
{
    if (m_previewTimer->isActive())
        const_cast<QFormulatorMainWindow *>(this)->sourceChanged();
}

bool QFormulatorMainWindow::sourceIsValid() const
{
    catchUp();
    return m_sourceValid;
}

int QFormulatorMainWindow::errorLine() const
{
    catchUp();
    return m_errorLine;
}

int QFormulatorMainWindow::errorColumn() const
{
    catchUp();
    return m_errorColumn;
}

QString QFormulatorMainWindow::mathML() const
{
    catchUp();
    return m_goodText.isEmpty() ? EmptyFormula : m_goodText;
}

void QFormulatorMainWindow::setMathML(const QString &mathML)
{
    // A new formula owes nothing to the one edited before: when it does not
    // parse, there is no earlier good formula to fall back on.
    m_goodText.clear();
    m_goodImage = QImage();
    {
        // Holds back textChanged, so loading does not start the timer; the direct call below
        // renders once and immediately.
        const QSignalBlocker blocker(m_source);
        m_source->setPlainText(mathML);
    }
    sourceChanged();
}

QPixmap QFormulatorMainWindow::image() const
{
    catchUp();
    if (m_goodImage.isNull())
        return QPixmap();
    return QPixmap::fromImage(m_goodImage);
}

QString QFormulatorMainWindow::errorText() const
{
    catchUp();
    if (m_sourceValid)
        return QString();
    // A line of 0 or less means that the error has no position, so the message stands alone.
    if (m_errorLine <= 0)
        return m_errorMessage;
    // The message is filled in last, so a percent sequence inside it is not taken for a
    // placeholder.
    return tr("Line %1, column %2: %3").arg(m_errorLine).arg(m_errorColumn).arg(m_errorMessage);
}

void QFormulatorMainWindow::insertSnippet(const QString &snippet)
{
    const QString source = m_source->toPlainText();
    QTextCursor cursor = m_source->textCursor();
    if (MathMLRenderer::isBlank(source)) {
        m_source->setPlainText(QStringLiteral("<math>") + snippet + MathClose);
        cursor = m_source->textCursor();
        // 6 is the length of "<math>". A 10-character snippet such as <mi>x</mi> puts the cursor
        // at 16, just before the closing tag, so the next snippet follows inside the element.
        cursor.setPosition(6 + snippet.size());
        m_source->setTextCursor(cursor);
        return;
    }
    const int open = source.indexOf(MathOpen);
    // A missing bracket gives -1 + 1 = 0, which the test below rejects just like a missing tag. In
    // <math><mi>x</mi></math> the content starts at 6 and the closing tag at 16.
    const int contentStart = open < 0 ? -1 : source.indexOf(QLatin1Char('>'), open) + 1;
    const int close = source.lastIndexOf(MathClose);
    if (contentStart > 0 && close >= contentStart) {
        const int from = cursor.selectionStart();
        const int to = cursor.selectionEnd();
        // A selection reaching into either tag is dropped rather than replaced, since overwriting
        // part of a tag would break the formula. A cursor at 0 in the example moves to 16; one
        // already at 16 stays.
        if (from < contentStart || to > close) {
            cursor.clearSelection();
            cursor.setPosition(close);
        }
    }
    // The text cursor is a copy, so it has to be handed back for the editor's own cursor to end up
    // after the snippet. Without a complete <math> element the snippet goes in wherever the cursor
    // is.
    cursor.insertText(snippet);
    m_source->setTextCursor(cursor);
}

void QFormulatorMainWindow::sourceChanged()
{
    // Must come first: showError() calls errorText(), which calls catchUp(), and a timer still
    // running there would lead back into this method.
    m_previewTimer->stop();
    const QString source = m_source->toPlainText();
    // Blank text never reaches the renderer; it counts as valid, with no text and a null picture.
    if (MathMLRenderer::isBlank(source)) {
        m_sourceValid = true;
        m_goodText.clear();
        m_goodImage = QImage();
        showPreview();
        emit formulaChanged();
        return;
    }
    MathMLRenderer::Check checked;
    const QImage image = MathMLRenderer::render(source, MathMLRenderer::formulaFont(), &checked);
    if (!checked.valid) {
        // The last good formula stays: the preview, image() and mathML().
        showError(checked.message, checked.line, checked.column);
        return;
    }
    // All three are set before the signal, so that its receivers read the new formula.
    m_sourceValid = true;
    m_goodText = source;
    m_goodImage = image;
    showPreview();
    emit formulaChanged();
}

void QFormulatorMainWindow::showError(const QString &message, int line, int column)
{
    // Set before errorText() is called, which returns an empty string while the source counts as
    // valid.
    m_sourceValid = false;
    m_errorMessage = message;
    m_errorLine = line;
    m_errorColumn = column;
    m_status->setText(errorText());
    // After a load that failed there is no good formula left to show.
    if (m_goodImage.isNull())
        m_preview->clear();
}

// Draws from m_goodImage, so callers assign it first. Resetting the position here makes
// errorLine() and errorColumn() return 0 for a valid source.
void QFormulatorMainWindow::showPreview()
{
    m_errorMessage.clear();
    m_errorLine = 0;
    m_errorColumn = 0;
    m_status->clear();
    if (m_goodImage.isNull())
        m_preview->clear();
    else
        m_preview->setPixmap(QPixmap::fromImage(m_goodImage));
}
