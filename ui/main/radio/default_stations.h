#pragma once
// The stations an empty station table starts with: two radio networks, one
// row per genre, each naming its network's logo address (fetched and stored as
// a picture when the list is written, or later by the station panels).

#include <QList>
#include <QString>

namespace ui {

struct DefaultStation {
  QString name, genre, group, mood, country, city, urlPlay, urlWebpage, description, rating;
  QString logoAddress;  // stored in "RealImage" until the picture replaces it
};

// The 48 rows in the order they are written.
QList<DefaultStation> DefaultStations();

// "scheme://host[:port]" that serves both networks' logos instead of their
// own image hosts (tests point it at a loopback server); empty restores them.
void SetDefaultStationLogoHost(const QString& host);

}  // namespace ui
