#ifndef PROGRAMDIR_H
#define PROGRAMDIR_H

#include <QByteArray>

// The folder a program keeps its own files in (its settings, languages and
// icons): the path it was started by, argv[0], cut after its last "/" so
// that the "/" stays ("/a/b/prog" gives "/a/b/").
//
// A program started through PATH has an argv[0] with no "/": that rule would
// name the working directory, wherever the user stood. The folder of the
// executable itself (/proc/self/exe) is taken then; empty, for the working
// directory, only when even that cannot be read.
namespace ProgramDir {

QByteArray of(const QByteArray &argv0);

// The same, given where the executable itself is (tests).
QByteArray of(const QByteArray &argv0, const QByteArray &executable);

} // namespace ProgramDir

#endif
