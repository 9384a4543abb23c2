#pragma once
// Extended attributes travel with a file's content: a rewrite or a copy that
// makes a new inode gives it the attributes the old one had (a file
// manager's tags and ratings, where a download came from).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core {

// Copies every extended attribute of the file at Path (links followed) to
// the open file Fd. Every attribute of the user.* kind must arrive; others
// the process may not set (security.*, trusted.*) or the target cannot hold
// are left behind, as an owner the process may not give is. Empty when done,
// else the first attribute that did not arrive and why (the others are
// carried all the same).
QString CarryExtendedAttributes(const QByteArray& path, int fd);

// While one is open, every file that a move or copy put at its new place
// without some of its user.* attributes (the target's file system cannot
// hold them) is named in it, so that the command that moved it can say so.
// The innermost one open collects; main thread only.
class AttributeLosses {
 public:
  AttributeLosses();
  ~AttributeLosses();
  AttributeLosses(const AttributeLosses&) = delete;
  AttributeLosses& operator=(const AttributeLosses&) = delete;

  // The files, by their new names, in the order they arrived.
  const QStringList& Files() const { return files_; }
  // Names Path in the innermost one open; nothing when none is.
  static void Note(const QString& path);

 private:
  AttributeLosses* outer_;
  QStringList files_;
};

}  // namespace core
