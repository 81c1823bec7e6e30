#pragma once

#include <QByteArray>
#include <QString>

// Which touch output this machine gets, chosen once at start.
enum class TouchOutputKind {
    None,
    Injection,
    Digitizer,
};

// Picks the touch output: the environment variable TACVANE_TOUCH_OUTPUT
// ("injection", "digitizer" or "none") when set to one of these, else
// injection when the uinput device can be opened for writing, else none.
class TouchOutputSelector
{
public:
    // From the process environment and /dev/uinput.
    TouchOutputSelector();
    // From the given override and device path.
    TouchOutputSelector(const QByteArray &override, const QString &uinputPath);
    // A fixed choice.
    explicit TouchOutputSelector(TouchOutputKind kind);

    TouchOutputKind kind() const { return m_kind; }

    // The rule itself.
    static TouchOutputKind choose(const QByteArray &override, bool uinputWritable);
    // Whether the file at path opens for writing.
    static bool canOpenForWriting(const QString &path);

    static const char *environmentVariable();
    static QString defaultUinputPath();

private:
    TouchOutputKind m_kind;
};
