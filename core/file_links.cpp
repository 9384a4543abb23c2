/*
 * Resolves paths with realpath and measures relative ways between resolved folders, then uses both
 * to find where relative links lead and to rewrite their text for a new place. LinkLeads underlies
 * MovedLinkText and LinksLeaving. LinksLeaving walks a tree with std::filesystem without following
 * links, collecting the relative links whose resolved destination lies outside the moving root.
 */
#include "core/file_links.h"

#include <sys/stat.h>

#include <QDir>
#include <QStringList>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/file_operations.h"
#include "core/native_names.h"
#include "core/path_text.h"

namespace core {

namespace fs = std::filesystem;

QString ResolvedPath(const QString& path) {
  char resolved[PATH_MAX];
  // Any failure, such as a missing component or a link loop, gives an empty result.
  if (!::realpath(EncodeFileName(path).constData(), resolved)) return {};
  return DecodeFileName(QByteArray(resolved));
}

// Components are compared exactly, e.g. from "/a/b/c" to "/a/d/e.txt": one common part ("a"), so
// the way is "../../d/e.txt". Equal paths give an empty way.
QString RelativeWay(const QString& from, const QString& path) {
  const QStringList start = from.split(u'/', Qt::SkipEmptyParts);
  const QStringList end = path.split(u'/', Qt::SkipEmptyParts);
  qsizetype common = 0;
  while (common < start.size() && common < end.size() && start.at(common) == end.at(common)) ++common;
  QStringList way;
  for (qsizetype i = common; i < start.size(); ++i) way << QStringLiteral("..");
  for (qsizetype i = common; i < end.size(); ++i) way << end.at(i);
  return way.join(u'/');
}

namespace {

// A bare name has no folder part and stands for the current directory.
QString folderOf(const QString& path) {
  const QString folder = ExtractCleanPath(path);
  return folder.isEmpty() ? QStringLiteral(".") : folder;
}

QString textOf(const fs::path& link) {
  std::error_code error;
  const fs::path text = fs::read_symlink(link, error);
  // Anything that is not a readable link gives empty text, which callers skip.
  return error ? QString() : DecodeFileName(QByteArray::fromStdString(text.string()));
}

}  // namespace

QString LinkLeads(const QString& link, const QString& text) {
  const QString from = ResolvedPath(folderOf(link));
  if (from.isEmpty()) return {};
  // cleanPath folds ".." textually, which is wrong when the way passes through a link, so this way
  // is kept only when it names the link's own file.
  const QString way = QDir::cleanPath(from + u'/' + text);
  return SameFile(way, link) ? way : ResolvedPath(link);
}

QString MovedLinkText(const QString& source, const QString& text, const QString& target) {
  if (text.startsWith(u'/')) return text;
  const QString to = ResolvedPath(folderOf(target));
  const QString leads = LinkLeads(source, text);
  if (to.isEmpty() || leads.isEmpty()) return {};
  return RelativeWay(to, leads);
}

QList<LeavingLink> LinksLeaving(const QString& tree, const QString& movingRoot) {
  QList<LeavingLink> links;
  // The root is resolved so that it compares with the resolved destinations below.
  const QString root = ResolvedPath(movingRoot);
  const QString top = StripTrailingDelimiter(tree);
  if (root.isEmpty() || top.isEmpty()) return links;
  auto look = [&](const QString& relative) {
    const QString path = relative.isEmpty() ? top : top + u'/' + relative;
    const QString text = textOf(fs::path(EncodeFileName(path).toStdString()));
    if (text.isEmpty() || text.startsWith(u'/')) return;
    const QString leads = LinkLeads(path, text);
    // The "/" suffix keeps "/x/RockOld" from counting as inside "/x/Rock".
    if (leads.isEmpty() || leads == root || leads.startsWith(root + u'/')) return;
    links.append({relative, text, leads});
  };
  const fs::path start(EncodeFileName(top).toStdString());
  std::error_code error;
  // symlink_status does not follow, so a tree that is itself a link is examined but never
  // descended.
  const fs::file_status status = fs::symlink_status(start, error);
  if (error) return links;
  if (fs::is_symlink(status)) look({});
  if (!fs::is_directory(status)) return links;
  // The walk stops at its first error and does not enter linked folders.
  for (fs::recursive_directory_iterator it(start, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    if (!it->is_symlink(kind) || kind) continue;
    look(DecodeFileName(QByteArray::fromStdString(it->path().lexically_relative(start).string())));
  }
  return links;
}

}  // namespace core
