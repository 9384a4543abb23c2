#pragma once
// What the player and tag settings hand the tag facade and the page, worked
// out from the settings values alone: the two option texts, the captions of
// the ID3v2 boxes, and the driver each item of the driver list stands for.

#include <QString>

namespace ui {

class SettingsValues;

// The tag-kind text: four groups of four digits (APE, FLAC, Ogg, MP3/AAC;
// within each ID3 v1.1, ID3 v2.x, the format's own tag, delete unused) with
// "-" at positions 4, 9 and 14; "1" for a checked box.
QString TagKindPattern(const SettingsValues& values);
// The shown-field text of 14 digits: conductor, composer, performer, group,
// mood, archive, bpm, release date, lyrics (kept unless "Remove lyrics"),
// replay gain, "1", play count, "1", album art (kept unless "Remove album art").
QString ShownFieldPattern(const SettingsValues& values);

// The caption of a box of the four tag-kind groups (SettingsPlayTagTag<format>
// <kind>, kind v11, v23, APE, FLA, OGG or DEL), whenever the box is captioned:
// the language file's text in section "Form1", else the built-in one ("Save
// as ID3 v1.1 tag", "Save as ID3 v2.3 tag" ...); an ID3v2 box reads version
// 2.4 while tags are saved as version 2.4.
QString TagKindBoxCaption(const QString& control, bool version24);

// The driver number (0 PulseAudio, 1 ALSA, 2 JACK) of a driver item's text
// ("DirectX", "Wasapi", "Asio"), -1 for another text; and the other way round.
int DriverOfItem(const QString& item);
QString ItemOfDriver(int driver);

}  // namespace ui
