#pragma once
// Where lyrics and encyclopedia pages are looked for, the addresses asked
// there, and the routines that fetch them. The pages themselves are read by
// the pure functions of lyrics_pages.h.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/operations/lyrics/lyrics_pages.h"

namespace ui {

// The hosts and the search account, in one place. Tests point them at a
// loopback server through SetLyricsSites.
struct LyricsSites {
  // The first lyrics site: its address (the hits' paths are appended to it)
  // and its search page, asked with "word".
  QString site1;
  QString site1SearchPage;
  // The second lyrics site's host name (with its port where it has one), and
  // the scheme its pages are addressed with.
  QString site2Host;
  QString site2Scheme;
  // The web search service: its address (anchors to it on a result page are
  // its own links, not hits), its site-search page and the account parameter
  // "cx" that page wants.
  QString searchService;
  QString siteSearchPage;
  QString cx;
  // The service's result page for the encyclopedia look-up, asked with "q".
  QString encyclopediaSearch;
};

// The built-in hosts.
LyricsSites DefaultLyricsSites();
// The hosts in use; every address and parser below reads them.
const LyricsSites& CurrentLyricsSites();
void SetLyricsSites(const LyricsSites& sites);
void ResetLyricsSites();

// The first lyrics site, the second lyrics site and the search service at
// Addresses ("scheme://host[:port]", in that order) in place of the built-in
// ones, their pages' paths kept; fewer addresses leave the rest as they are.
// The program reads them at start from the variable below, blank-separated
// (the user's walk points them at a loopback server).
void SetLyricsSiteAddresses(const QStringList& addresses);
inline constexpr char kLyricsSitesVariable[] = "ORBELANTO_LYRICS_SITES";

// "scheme://host" of the second lyrics site.
QString LyricsSite2Address();

// The search addresses for a song. Artist and title lose every "." and their
// outer blanks and are percent-encoded (UTF-8) before the sites' blank rules,
// so "&", "#", "?", "+", "%" and letters beyond ASCII reach the site as typed.
QString LyricsSite1SearchAddress(const QString& artist, const QString& title);
QString LyricsSite2SearchAddress(const QString& artist, const QString& title);
// The encyclopedia search for the terms, each URL-encoded, joined by "+".
QString EncyclopediaSearchAddress(const QStringList& terms);

// The terms the station view looks up for the header line "Artist - Song":
// "wikipedia", the trimmed first part and the untrimmed second part (empty
// when there is none).
QStringList StationEncyclopediaTerms(const QString& headerText);

// The result pages of the two sites for a song ("xxxx" or less when the site
// did not answer, which holds no hits). Site 2's page starts behind its
// "</b> for <b>" heading. False when the site did not answer; Why (when
// given) then says why.
bool SearchLyricsSite1(const QString& artist, const QString& title, QString& page, QString* why = nullptr);
bool SearchLyricsSite2(const QString& artist, const QString& title, QString& page, QString* why = nullptr);

// A song page's lyrics as plain text, empty when the page holds none. False
// when the page could not be fetched; Why (when given) then says why.
bool GetLyricsSite1(const QString& address, QString& lyrics, QString* why = nullptr);
bool GetLyricsSite2(const QString& address, QString& lyrics, QString* why = nullptr);
// The lyrics of a listed hit, read by the rule of the site the address names:
// the second site's when it names the second site's host, else the first's.
bool IsLyricsSite2Address(const QString& address);
QString GetLyricsOfHit(const QString& address, QString* why = nullptr);

// The encyclopedia address found on a search result page, empty when no
// candidate answers. Reachable is asked of each candidate (by default
// core::UrlIsReachable).
void PickWikiLink(const QString& page, QString& address, const std::function<bool(const QString&)>& reachable = {});

// How the sites answered a search.
struct LyricsSearchOutcome {
  int answered = 0;     // sites whose result page arrived
  QString lastFailure;  // why the last site that did not answer did not
};

// Both sites searched for the song and their hits taken in turn, as
// CollectLyricsHits does; AfterHit runs after every hit taken. Outcome (when
// given) tells which sites answered.
QList<LyricsHit> SearchLyricsHits(const QString& artist, const QString& title, const LyricsHitFilter& filter,
                                  const std::function<void()>& afterHit = {}, LyricsSearchOutcome* outcome = nullptr);

}  // namespace ui
