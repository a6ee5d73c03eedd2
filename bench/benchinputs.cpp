/*
 * Builds the benchmark inputs as text in memory and writes them out as single files or whole
 * folder trees. The text depends on the arguments alone, with no clock or random source. Index i
 * ties the files together: appId(i) gives application i the same ID in a registry and in UserMime,
 * and application/x-type<i> links a UserMime section to its line in mime.types. The tree makers
 * put this text and the drawn icons through writeFile(), which makes missing folders. They return
 * false at the first failed step and leave what is already written in place.
 */
#include "benchinputs.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace BenchInputs {

namespace {

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

// Phone path of the folder of application i.
QByteArray appFolder(int i)
{
    return "App" + number(i);
}

} // namespace

// The first group alone keeps the IDs apart, since it is 0x10000000 plus i; the multiplication
// only scatters the later digits. Application 1 gives 10000001-4b6f-0010-9b64-00109e3779b1.
QByteArray appId(int i)
{
    // 8-4-4-4-12 hex digits, different for every i.
    const QByteArray hex = QByteArray::number(quint64(i) * 2654435761u + 0x1000000000ull, 16)
                                   .rightJustified(12, '0');
    return QByteArray::number(0x10000000u + quint32(i), 16) + "-4b6f-" + hex.left(4) + "-9b64-"
            + hex;
}

// The leading slash lets makePhoneTree() append this to its root, while registry() stores it as it
// is, so an entry and its icon file agree.
QString iconPath(int k)
{
    return QStringLiteral("/ezxlocal/download/mystuff/.system/QTDownLoad/icons/icon%1.png").arg(k);
}

QByteArray registry(int apps, int iconCount)
{
    QByteArray out;
    // Widened before multiplying, because 330 times about 6.5 million applications no longer fits
    // an int.
    out.reserve(qsizetype(apps) * 330);
    const QByteArray download = "../../ezxlocal/download/mystuff/.system/QTDownLoad/";
    for (int i = 0; i < apps; ++i) {
        const QByteArray id = appId(i);
        const QByteArray folder = appFolder(i);
        // The test also keeps a count of 0 out of the modulo. With 20 icons, application 23 shares
        // icon3; with 0 it names icon23.
        const QByteArray icon = iconPath(iconCount > 0 ? i % iconCount : i).toLatin1();
        out += '[' + id + "]\n";
        out += "Name = " + folder + '\n';
        out += "AppID = {" + id + "}\n";
        out += "Exec = app" + number(i) + '\n';
        out += "Args = \n";
        out += "BigIcon = " + icon + '\n';
        out += "SmallIcon = " + icon + '\n';
        out += "Type = 1\n";
        out += "Directory = " + download + folder + '\n';
        out += '\n';
    }
    return out;
}

// The range is half-open, so calls that meet at one index share no application: 0 to 2 and 2 to 5
// give applications 0, 1 and then 2, 3, 4.
QByteArray leanRegistry(int from, int to, bool card)
{
    QByteArray out;
    out.reserve(qsizetype(to - from) * 130);
    const QByteArray directory = card ? "Directory = ../../mmc/mmca1/.Programs/"
                                      : "Directory = ../../ezxlocal/download/mystuff/.system/"
                                        "QTDownLoad/";
    for (int i = from; i < to; ++i) {
        out += '[' + number(i) + "]\n";
        out += "AppID = {" + appId(i) + "}\n";
        out += directory + appFolder(i) + (card ? "/\n" : "\n");
        out += '\n';
    }
    return out;
}

// A section takes four lines and a remainder is dropped: 200 lines give 50 claims, and 203 give
// the same 50. A caller that wants a number of claims passes four times as many lines.
QByteArray userMime(int lines)
{
    QByteArray out;
    out.reserve(qsizetype(lines) * 30);
    for (int i = 0; i < lines / 4; ++i) {
        const QByteArray id = appId(i);
        out += "[application/x-type" + number(i) + "]\n";
        out += "AppList = {" + id + "};\n";
        out += "AppID = {" + id + "}\n";
        out += '\n';
    }
    return out;
}

// The first extension is unique to its line, but the second repeats after 97 lines: types 0 and 97
// both list e0.
QByteArray mimeTypes(int lines)
{
    QByteArray out;
    out.reserve(qsizetype(lines) * 36);
    for (int i = 0; i < lines; ++i)
        out += "application/x-type" + number(i) + " ext" + number(i) + " e" + number(i % 97) + '\n';
    return out;
}

// Key k goes to group k / 100 under the name k % 100, so key 250 is Key50 in Group2. The read
// benchmarks compute their names by the same rule, so both must change together.
QByteArray iniFile(int keys)
{
    QByteArray out;
    out.reserve(qsizetype(keys) * 36);
    for (int k = 0; k < keys; ++k) {
        if (k % 100 == 0)
            out += "\n# group " + number(k / 100) + "\n[Group" + number(k / 100) + "]\n";
        out += "Key" + number(k % 100) + " = value of key " + number(k) + '\n';
    }
    return out;
}

// iconCount must be above 0, as it divides the row number. The icon names must match the files
// that makeSettingsDir() writes, item0 to item<iconCount - 1>.
QByteArray launcherSettings(int lists, int items, int iconCount, qsizetype bytes)
{
    QByteArray out;
    out.reserve(std::max(qsizetype(lists) * items * 120 + 4096, bytes + 256));
    out += "[MAIN]\nTabs=" + number(lists)
            + "\nTitle=Launcher bench\n"
              "Soft1=Options\nSoft2=Exit\nSoft1s=Select\nSoft2s=Back\n\n";
    out += "[SETTINGS]\nSysIconSize=32\nRefresh=NO\n\n[NAVTAB]\n";
    for (int n = 1; n <= lists; ++n)
        out += "Tab" + number(n) + "=icons/tab" + number(n) + ".png\nTab" + number(n) + "Menu=Menu"
                + number(n) + '\n';
    out += '\n';
    for (int n = 1; n <= lists; ++n) {
        out += "[LIST" + number(n) + "]\nItems=" + number(items) + '\n';
        for (int k = 1; k <= items; ++k) {
            const QByteArray kk = number(k);
            // Rows count from 1 but icons from 0: with 8 icons, row 8 shows item0.
            out += "Icon" + kk + "=icons/item" + number(k % iconCount) + ".png\n";
            out += "Option" + kk + "=Application " + kk + '\n';
            out += "Option" + kk + "b=Description of item " + kk + " in list " + number(n) + '\n';
            out += "Exec" + kk + "=!true " + kk + '\n';
        }
        out += '\n';
    }
    for (int n = 1; n <= lists; ++n) {
        out += "[Menu" + number(n) + "]\n";
        out += "Item1=Refresh\nIcon1=icons/item1.png\nExec1=!true\n";
        out += "Item2=!sep\n";
        out += "Item3=About\nIcon3=icons/item2.png\nExec3=!true\n\n";
    }
    // The size is tested between groups, so the text may pass the requested bytes by up to one
    // group of 100 rows. With bytes at 0 nothing is added.
    for (int g = 1; out.size() < bytes; ++g) {
        out += "[Archive" + number(g) + "]\n";
        for (int k = 1; k <= 100; ++k) {
            const QByteArray kk = number(k);
            out += "Icon" + kk + "=icons/old" + number(k % 8) + ".png\n";
            out += "Option" + kk + "=Old application " + kk + '\n';
            out += "Option" + kk + "b=Removed item " + kk + " of archive " + number(g) + '\n';
            out += "Exec" + kk + "=!true " + kk + '\n';
        }
        out += '\n';
    }
    return out;
}

namespace {

// The hue steps by 47 degrees, which shares no factor with 360, so seeds 0 to 359 all differ in
// hue; seed 8 gives 376 - 360 = 16.
QImage iconImage(int size, int seed)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, which would show in the corners outside the rounded
    // rectangle.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv((seed * 47) % 360, 180, 220));
    p.setPen(QPen(Qt::black, 2));
    p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 6.0, size / 6.0);
    // The painter must let go of the image before it is returned.
    p.end();
    return image;
}

// Encodes to memory so that one picture can be written to many files without drawing it again.
QByteArray iconBytes(int size, int seed)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    iconImage(size, seed).save(&buffer, "PNG");
    return bytes;
}

} // namespace

bool writeIcon(const QString &path, int size, int seed)
{
    return writeFile(path, iconBytes(size, seed));
}

// Replaces an existing file. Empty bytes count as success, which the empty card registry relies
// on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(bytes) == bytes.size();
}

bool makePhoneTree(const QString &root, int apps, bool ownIcons)
{
    const QString am = root + QStringLiteral("/ezxlocal/download/appwrite/am/");
    bool ok = writeFile(am + QStringLiteral("UserRegistry"), registry(apps, ownIcons ? 0 : 20))
            && writeFile(root + QStringLiteral("/mmc/mmca1/.system/java/CardRegistry"),
                         QByteArray())
            && writeFile(am + QStringLiteral("UserMime"), userMime(200))
            && writeFile(am + QStringLiteral("mime.types"), mimeTypes(200))
            && writeIcon(root
                                 + QStringLiteral("/ezxlocal/download/mystuff/.system/QTDownLoad/"
                                                  "Corvane/Corvane_usr.png"),
                         48, 99);
    // Thousands of own icons are written from 20 encoded pictures; each
    // application still has a file of its own.
    QList<QByteArray> pictures;
    for (int k = 0; k < 20; ++k)
        pictures << iconBytes(48, k);
    // The pool size must equal the icon count given to registry() above, or entries would name
    // icons that do not exist.
    const int files = ownIcons ? apps : 20;
    for (int k = 0; ok && k < files; ++k) {
        // With own icons, numbers 9, 19, 29 and so on are left out while the registry still names
        // them: 100 applications get 90 files.
        if (!ownIcons || k % 10 != 9)
            ok = writeFile(root + iconPath(k), pictures.at(k % 20));
    }
    return ok;
}

bool makeSettingsDir(const QString &dir, int lists, int items, int iconCount, qsizetype bytes)
{
    bool ok = writeFile(dir + QStringLiteral("/settings.cfg"),
                        launcherSettings(lists, items, iconCount, bytes));
    // Tests ok before each icon, so a failure ends the loop and is not overwritten by a later
    // success.
    for (int k = 0; ok && k < iconCount; ++k)
        ok = writeIcon(dir + QStringLiteral("/icons/item%1.png").arg(k), 48, k);
    for (int n = 1; ok && n <= lists; ++n)
        ok = writeIcon(dir + QStringLiteral("/icons/tab%1.png").arg(n), 24, 10 + n);
    return ok;
}

bool makeDirectory(const QString &dir, int files, int dirs)
{
    if (!QDir().mkpath(dir))
        return false;
    const QByteArray base = QFile::encodeName(dir) + '/';
    for (int i = 0; i < dirs; ++i) {
        if (!QDir().mkpath(dir + QStringLiteral("/%1older%2").arg(i % 2 ? 'F' : 'f').arg(i)))
            return false;
    }
    for (int i = 0; i < files; ++i) {
        // Upper- and lower-case initials, so the sort by character code has
        // work to do.
        const QByteArray name = base
                + (i % 3 == 0           ? "Photo_"
                           : i % 3 == 1 ? "note-"
                                        : "track ")
                + QByteArray::number((i * 7919) % files) + ".dat";
        // Opening with O_CREAT is enough to make an empty file, and closing it at once keeps large
        // counts clear of the limit on open descriptors.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

QByteArray oneKeyGroups(int groups)
{
    QByteArray out;
    // A group takes 8 bytes plus its digits, so 14 is enough up to six-digit numbers; the 64
    // covers the opening section.
    out.reserve(qsizetype(groups) * 14 + 64);
    out += "[MAIN]\nTabs=1\n";
    for (int i = 0; i < groups; ++i)
        out += "[g" + number(i) + "]\nk=v\n";
    return out;
}

// size counts only the x characters; the fixed text around them adds 61 bytes.
QByteArray longValueSettings(int size)
{
    return "[MAIN]\nTabs=1\n\n[LIST1]\nItems=1\nOption1=" + QByteArray(size, 'x')
            + "\nOption1b=second line\n";
}

QByteArray paddedLauncherSettings(qint64 bytes)
{
    QByteArray out = launcherSettings(5, 20);
    out.reserve(bytes + 256 * 1024);
    // Lists beyond the fifth are never read: "Tabs" says 5.
    for (int n = 6; out.size() < bytes; ++n) {
        out += "[LIST" + number(n) + "]\nItems=2000\n";
        // The size is tested before each row too, so the text stops soon after the requested bytes
        // and not at the end of a 2000-row list. The last list may hold fewer rows than its Items
        // line says.
        for (int k = 1; k <= 2000 && out.size() < bytes; ++k) {
            const QByteArray kk = number(k);
            out += "Icon" + kk + "=icons/item" + number(k % 8) + ".png\n";
            out += "Option" + kk + "=Application " + kk + '\n';
            out += "Option" + kk + "b=Description of item " + kk + " in list " + number(n) + '\n';
            out += "Exec" + kk + "=!true " + kk + '\n';
        }
        out += '\n';
    }
    return out;
}

} // namespace BenchInputs
