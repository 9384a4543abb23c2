// The window keys of section "Settings": volume, window rectangle and state,
// and the sort orders of the album and station tables.

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <algorithm>

#include "platform/db/table.h"
#include "ui/main/settings/settings_store_io.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

const QString kSection = QStringLiteral("Settings");

enum class WindowTarget { Volume, Left, Top, Height, Width, State, LibraryOrder, RadioOrder };

QRect PrimaryScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1024, 600);
}

// Key, kind (by its default's type), default and target, in the order they load.
struct WindowKey {
  const char* key;
  WindowTarget target;
  QVariant (*defaultValue)();
};

const WindowKey kWindowKeys[] = {
    {"Volume", WindowTarget::Volume, [] { return QVariant(80); }},
    {"FormLeft", WindowTarget::Left,
     [] { return QVariant(PrimaryScreen().x() + (PrimaryScreen().width() - 1024) / 2); }},
    {"FormTop", WindowTarget::Top, [] { return QVariant(PrimaryScreen().y() + (PrimaryScreen().height() - 600) / 2); }},
    {"FormHeight", WindowTarget::Height, [] { return QVariant(600); }},
    {"FormWidth", WindowTarget::Width, [] { return QVariant(1024); }},
    {"FormState", WindowTarget::State, [] { return QVariant(0); }},
    {"Library Order", WindowTarget::LibraryOrder, [] { return QVariant(QStringLiteral("album, artist")); }},
    {"Radio Order", WindowTarget::RadioOrder, [] { return QVariant(QStringLiteral("name")); }},
};

// The rectangle is written by the resize handler, not here.
const WindowTarget kWindowSaveOrder[] = {WindowTarget::LibraryOrder, WindowTarget::RadioOrder, WindowTarget::Volume,
                                         WindowTarget::State};

QString KeyOf(WindowTarget target) {
  for (const WindowKey& k : kWindowKeys)
    if (k.target == target) return QString::fromLatin1(k.key);
  return {};
}

// Orders come from menu captions, which may carry accelerator marks.
QString StripAmpersands(QString text) { return text.remove(QLatin1Char('&')); }

// Table takes index Name unless it already has it (the table then does
// nothing either) or does not have it (the table keeps its order rather than
// failing half-way through a walk).
void ChooseIndex(platform::db::Table& table, const QString& name) {
  const QString wanted = name.trimmed();
  if (table.IndexName().compare(wanted, Qt::CaseInsensitive) == 0) return;
  if (!wanted.isEmpty() && table.Definition().IndexIndex(wanted) < 0) {
    qWarning("the table \"%s\" has no order \"%s\"; it keeps \"%s\"", qPrintable(table.TableName()), qPrintable(wanted),
             qPrintable(table.IndexName()));
    return;
  }
  table.SetIndexName(wanted);
}

// A window no screen shows moves onto the primary screen, centred, as large as fits.
QRect OnSomeScreen(const QRect& rect) {
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().intersects(rect)) return rect;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return rect;
  const QRect area = primary->availableGeometry();
  QRect moved(QPoint(), rect.size().boundedTo(area.size()));
  moved.moveCenter(area.center());
  return moved;
}

}  // namespace

void TForm1::LoadWindowSettings() {
  QVariant value[std::size(kWindowKeys)];
  for (size_t i = 0; i < std::size(kWindowKeys); ++i) {
    const WindowKey& k = kWindowKeys[i];
    const QString key = QString::fromLatin1(k.key);
    const QVariant fallback = k.defaultValue();
    value[i] = fallback.typeId() == QMetaType::Int
                   ? QVariant(LMDIniCtrl1.ReadInteger(kSection, key, fallback.toInt()))
                   : QVariant(LMDIniCtrl1.ReadString(kSection, key, fallback.toString()));
  }
  auto read = [&](WindowTarget target) {
    for (size_t i = 0; i < std::size(kWindowKeys); ++i)
      if (kWindowKeys[i].target == target) return value[i];
    return QVariant();
  };

  // A failure ends the load silently; what was set before it stays.
  try {
    ShowView(6);
    SettingsValues::Instance().SetInteger(QStringLiteral("SettingsPageControl"), 0);

    HeaderPlayerVolume->Tag = std::clamp(read(WindowTarget::Volume).toInt(), 0, 100);

    setGeometry(OnSomeScreen(QRect(read(WindowTarget::Left).toInt(), read(WindowTarget::Top).toInt(),
                                   read(WindowTarget::Width).toInt(), read(WindowTarget::Height).toInt())));
    if (read(WindowTarget::State).toInt() == 1) setWindowState(windowState() | Qt::WindowMaximized);

    ChooseIndex(Data.ACRTable1, StripAmpersands(read(WindowTarget::LibraryOrder).toString()));
    ChooseIndex(Data.ACRTable4, StripAmpersands(read(WindowTarget::RadioOrder).toString()));

    ClickStoredSortMenuItems();
  } catch (const std::exception& e) {
    qWarning("loading the window settings stopped: %s", e.what());
  }
}

void TForm1::SaveWindowSettings() {
  HeaderPlayerVolume->Tag = std::clamp(HeaderPlayerVolume->Tag, 0, 100);
  for (const WindowTarget target : kWindowSaveOrder) {
    const QString key = KeyOf(target);
    switch (target) {
      case WindowTarget::LibraryOrder:
      case WindowTarget::RadioOrder: {
        const QString order = (target == WindowTarget::LibraryOrder ? Data.ACRTable1 : Data.ACRTable4).IndexName();
        // A stored order naming the same index (marks and case aside) stays as it is.
        const QString stored = StripAmpersands(LMDIniCtrl1.ReadString(kSection, key, QString()));
        if (!LMDIniCtrl1.ValueExists(kSection, key) || stored.trimmed().compare(order, Qt::CaseInsensitive) != 0)
          settings_io::PutText(LMDIniCtrl1, kSection, key, order);
        break;
      }
      case WindowTarget::Volume:
        settings_io::PutInteger(LMDIniCtrl1, kSection, key, HeaderPlayerVolume->Tag);
        break;
      case WindowTarget::State:
        if (isMaximized())
          settings_io::PutInteger(LMDIniCtrl1, kSection, key, 1);
        else
          settings_io::Remove(LMDIniCtrl1, kSection, key);
        break;
      default:
        break;
    }
  }
}

void TForm1::RestoreTableOrders() {
  const QString library =
      LMDIniCtrl1.ReadString(kSection, KeyOf(WindowTarget::LibraryOrder), QStringLiteral("album, artist"));
  const QString radio = LMDIniCtrl1.ReadString(kSection, KeyOf(WindowTarget::RadioOrder), QStringLiteral("Name"));
  ChooseIndex(Data.ACRTable1, StripAmpersands(library));
  ChooseIndex(Data.ACRTable4, StripAmpersands(radio));
  ChooseIndex(Data.ACRTable2, QStringLiteral("filesorting"));
}

}  // namespace ui
