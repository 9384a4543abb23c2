#pragma once
// The update site's list "update.txt" and the names it gives, without
// widgets. Line 1 is the newest version (four dot-separated numbers); each
// further line the name of one more file, relative to the data folder ("\"
// or "/" between folders). Every file the site serves is signed; its
// signature's trusted comment names the version and the file, so no file can
// stand in for another or for an older release's.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace ui::update {

// The site's file names below UpdateUrl's folder, and the signature beside each.
inline constexpr char16_t kListSuffix[] = u".txt";
inline constexpr char16_t kExecutableSuffix[] = u".upd";
inline constexpr char16_t kSignatureSuffix[] = u".minisig";
inline constexpr char16_t kListName[] = u"update.txt";
inline constexpr char16_t kExecutableName[] = u"update.upd";

struct UpdateList {
  QString version;    // line 1, trimmed
  QStringList names;  // the further lines, trimmed, blank ones left out
};

// The list in Verified (the bytes whose signature was checked); nothing, with
// Error saying why, when line 1 is no four-part version or a name is not one
// that stays inside the data folder.
std::optional<UpdateList> ParseUpdateList(const QByteArray& verified, QString* error);

// The trusted comment a file's signature must carry:
// "orbelanto-update <version> <name>", the name with "/" between folders.
QString UpdateTrustedComment(const QString& version, const QString& name);

// DataFolder + Name, "\" read as "/", when Name stays inside the data folder
// (no absolute name, no "." or ".." step, no empty step, no control
// character); empty otherwise. The name is never rewritten into another.
QString ListedFileTarget(const QString& dataFolder, const QString& name);

}  // namespace ui::update
