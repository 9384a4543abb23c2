#pragma once
// Symbolic links that still lead to their file once they moved. A link's
// text is the way from its folder: an absolute one leads to the same file
// from anywhere, a relative one ("../Shared/booklet.pdf") must be written
// anew when the link lands in another folder, unless what it leads to moves
// along with it.

#include <QList>
#include <QString>

namespace core {

// The path with every link and "." or ".." resolved, as the system has it;
// empty when it leads nowhere.
QString ResolvedPath(const QString& path);
// The relative way from the folder From to Path, both absolute and resolved.
QString RelativeWay(const QString& from, const QString& path);
// Where the link at Link, whose text is the relative Text, leads: its own way
// from its resolved folder when that way holds no links of its own, else the
// file it ends at; empty when it leads nowhere.
QString LinkLeads(const QString& link, const QString& text);
// The text a link at Target needs to lead where the link Source of text Text
// leads: an absolute text stays, a relative one is written anew from
// Target's folder (which must exist). Empty when no such text can be made.
QString MovedLinkText(const QString& source, const QString& text, const QString& target);

// A relative link at or below a tree that leads out of what moves.
struct LeavingLink {
  QString relative;  // its path below the tree; empty for the tree itself
  QString text;      // its text
  QString leads;     // where it leads (LinkLeads)
};
// The relative links at or below Tree (links are not followed into) that
// lead to a file outside MovingRoot, the folder whose whole content moves
// (Tree itself, or the folder Tree is moved out of with all its entries).
// A link that leads nowhere is left out: it leads nowhere wherever it goes.
QList<LeavingLink> LinksLeaving(const QString& tree, const QString& movingRoot);

}  // namespace core
