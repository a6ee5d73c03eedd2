#include "znoticedlg.h"

#include "zstyle.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

ZNoticeDlg::ZNoticeDlg(int /*type*/, int timeoutMs, const QString &first, const QString &second,
                       QWidget *parent, const char *name, bool /*modal*/, unsigned int /*flags*/)
    // Over a window the notice is drawn inside it, like the phone's; alone it
    // is a small window of its own.
    : QFrame(parent ? parent->window() : nullptr,
             parent ? Qt::WindowFlags() : Qt::Tool | Qt::FramelessWindowHint),
      first(first),
      second(second),
      timeoutMs(timeoutMs),
      timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ezxNotice"));
    if (name)
        setAccessibleName(QString::fromLatin1(name));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    auto *top = new QLabel(first, this);
    top->setObjectName(QStringLiteral("ezxNoticeFirst"));
    auto *bottom = new QLabel(second, this);
    bottom->setObjectName(QStringLiteral("ezxNoticeSecond"));
    for (QLabel *label : {top, bottom}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    timer->setSingleShot(true);
    // A coarse timer may fire a twentieth early, more under load: a notice
    // stays its whole time.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &QWidget::close);
    hide();
}

ZNoticeDlg::~ZNoticeDlg() = default;

QString ZNoticeDlg::firstText() const
{
    return first;
}

QString ZNoticeDlg::secondText() const
{
    return second;
}

void ZNoticeDlg::setDetail(const QString &text)
{
    detail = text;
    auto *line = findChild<QLabel *>(QStringLiteral("ezxNoticeDetail"));
    if (!line) {
        line = new QLabel(this);
        line->setObjectName(QStringLiteral("ezxNoticeDetail"));
        line->setWordWrap(true);
        line->setTextFormat(Qt::PlainText);
        line->setAlignment(Qt::AlignCenter);
        layout()->addWidget(line);
    }
    line->setText(text);
}

QString ZNoticeDlg::detailText() const
{
    return detail;
}

QStringList ZNoticeDlg::texts() const
{
    QStringList lines{first, second};
    if (!detail.isEmpty())
        lines << detail;
    return lines;
}

void ZNoticeDlg::setOutcomeText(int index)
{
    outcome = index;
}

QString ZNoticeDlg::spokenText() const
{
    QStringList lines = texts();
    QString said;
    if (outcome >= 0 && outcome < lines.size() && !lines.at(outcome).isEmpty())
        said = lines.takeAt(outcome) + QLatin1String(": ");
    lines.removeAll(QString());
    if (lines.isEmpty())
        said.chop(2);
    // The first text names what the notice is about; the rest read as
    // sentences after it.
    if (!lines.isEmpty())
        said += lines.takeFirst();
    if (!lines.isEmpty())
        said += (said.endsWith(QLatin1Char('.')) ? QLatin1String(" ") : QLatin1String(". "))
                + lines.join(QLatin1String(". "));
    return said;
}

int ZNoticeDlg::timeout() const
{
    return timeoutMs;
}

void ZNoticeDlg::showEvent(QShowEvent *event)
{
    place();
    raise();
    if (timeoutMs > 0)
        timer->start(timeoutMs);
    // Showing is what a screen reader hears of a notification: it says
    // the notice's name then, once.
    QFrame::showEvent(event);
}

void ZNoticeDlg::mousePressEvent(QMouseEvent *)
{
    close();
}

void ZNoticeDlg::place()
{
    QWidget *over = parentWidget();
    // 20 pixels clear on each side of a phone screen, and on a larger
    // window as well; a window narrower than a phone keeps 8.
    const int width = over ? qMax(qMin(EzxScreenWidth - 40, over->width() - 16), over->width() - 40)
                           : EzxScreenWidth - 40;
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    if (over)
        setGeometry((over->width() - width) / 2, (over->height() - height) / 2, width, height);
    else
        resize(width, height);
}
