#ifndef COMMANDOUTPUT_H
#define COMMANDOUTPUT_H

#include <QByteArray>
#include <QString>

// What one command wrote, its last bytes kept: standard error alone, for
// the line that tells why it failed, and both streams in the order they
// were read, for "Last output" (two pipes: writes to both within the same
// moment may come in either order). Older bytes go first: a command that writes
// without end costs the launcher no more than the bound.
class CommandOutput
{
public:
    static constexpr qsizetype Bound = 4096;
    enum Stream { Out, Err };

    void append(Stream stream, QByteArrayView bytes);
    // Standard error's last bytes.
    QByteArray errorTail() const { return errors; }
    // Both streams' last bytes, as they came.
    QByteArray both() const { return mixed; }
    // Bytes of both streams were dropped to keep the bound.
    bool cut() const { return mixedCut; }
    // The last line of standard error that holds more than blanks, as the
    // user reads it (readableOutput); empty when there is none.
    QString lastErrorLine() const;

private:
    QByteArray errors;
    QByteArray mixed;
    bool mixedCut = false;
};

// Bytes a program wrote, as text to show: what the locale's encoding reads
// and prints stays as it is; a byte it cannot read, and a control byte
// other than a line end or a tab (a terminal's colour codes), shows as
// \xNN. Nothing becomes U+FFFD.
QString readableOutput(const QByteArray &bytes);

#endif
