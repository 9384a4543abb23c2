#pragma once
// The words the album-art search strips from picture names, lower case as
// names are compared (the few upper-case entries never match a lower-cased
// name; they are kept so the tables read as the search has always had them).

#include <QStringList>

namespace core {

// "00a" ... "000", "00", "url", a blank and punctuation.
const QStringList& PictureNoiseTokens();
// "empty", "cover", "front", "back", ... "large".
const QStringList& PictureCoverWords();
// Dutch and abbreviated cover words: "boekje", "voor", ... "BC".
const QStringList& PictureOtherCoverWords();
// "empty", "front", "cover", "folder": the short table the first search strips.
const QStringList& PictureBaseNames();

}  // namespace core
