#pragma once
// The encoder table the rip and convert commands share: settings section
// "Ripper", one key per encoder, "Settings10", "Settings11" ..., each
// "<command line> | <name> | <extension>".
//
// An encoder is known by its index, the key's number less 10, never by its
// place in a list: an invalid row in the middle leaves the rows after it
// under their own indexes, so the stored choices ("Encoder" for ripping,
// "Converter" for converting) keep naming the encoder the user picked.

#include <QList>
#include <QString>

#include <optional>

#include "platform/ini/ini_file.h"

namespace ui::encoders {

inline const QString kRipperSection = QStringLiteral("Ripper");
inline const QString kRipChoiceKey = QStringLiteral("Encoder");
inline const QString kConvertChoiceKey = QStringLiteral("Converter");
inline constexpr int kFirstEncoderKey = 10;  // "Settings10" is index 0
inline constexpr int kDefaultChoice = 1;     // both choices start at the second row

struct EncoderRow {
  int index = -1;       // the key's number less kFirstEncoderKey; -1 for a row not stored yet
  QString commandLine;  // "%f" stands for the target file
  QString name;
  QString extension;    // ".flac"
  // The extension a target takes: the stored one with a leading dot.
  QString TargetExtension() const;
};

// "Settings" + (Index + 10).
QString EncoderKey(int index);
// A stored value split at "|" into exactly three trimmed parts, the
// command line not empty; nothing for any other value.
std::optional<EncoderRow> ParseEncoderValue(const QString& value);
// The stored form of Row.
QString EncoderValueText(const EncoderRow& row);

// The rows written when the section does not exist: flac and mp3 (lame).
QList<EncoderRow> BuiltInEncoders();

// The valid rows in index order, each with its own index.
QList<EncoderRow> ReadEncoderTable(const platform::ini::IniFile& settings);
// The encoder of Index; nothing when its key is missing or its row is not valid.
std::optional<EncoderRow> EncoderByIndex(const platform::ini::IniFile& settings, int index);
// Writes the built-in rows when section "Ripper" does not exist; true when it wrote them.
bool EnsureEncoderTable(platform::ini::IniFile& settings);
// Rows becomes the table: every row with a name, numbered from index 0 in
// list order (so a row whose name was emptied drops out and the rows after
// it move up). The choices and any other key of the section stay. The new
// rows are written before the old surplus keys go, so no moment leaves the
// table empty. A failed write leaves the result's error.
platform::ini::WriteResult SaveEncoderTable(platform::ini::IniFile& settings, const QList<EncoderRow>& rows);

// Where a dialog's choice stands in Rows after the table was read again:
// the row named PreviousName (a save renumbers the rows, so the index it
// had may now be another encoder's), else the row of PreviousIndex (the
// stored choice, when the dialog had none yet); -1 when neither is there.
int FindEncoderChoice(const QList<EncoderRow>& rows, const QString& previousName, int previousIndex);

// A stored choice (kRipChoiceKey or kConvertChoiceKey); kDefaultChoice when missing.
int StoredEncoderChoice(const platform::ini::IniFile& settings, const QString& key);

}  // namespace ui::encoders
