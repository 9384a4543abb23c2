#pragma once
// TagLib writes each of the five content-description texts with its
// terminator, an empty one too; other programs (mutagen among them) write an
// empty text as none, and read a lone terminator as a text that is there and
// empty. A save through TagLib would so give an untagged file five empty
// texts. This takes them out again.

#include <QByteArray>

#include <array>

namespace platform::wma {

// Header: a whole Header Object as TagLib wrote it. Each empty text of its
// Content Description Object (Title, Author, Copyright, Description, Rating)
// is stored as none unless Keep names it; the object's and the header's sizes
// follow. Header as it was when there is no such text or it does not add up.
QByteArray WithoutEmptyTexts(const QByteArray& header, const std::array<bool, 5>& keep);

}  // namespace platform::wma
