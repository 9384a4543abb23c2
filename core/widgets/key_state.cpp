#include "core/widgets/key_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <set>

namespace core {

namespace {

// Keys pressed and not yet released, as the application has seen them. Modifier
// keys also follow the modifiers every input event carries, so a Shift held
// down before the window got focus still counts at the next click.
class KeyStateTracker : public QObject {
 public:
  explicit KeyStateTracker(QObject* parent) : QObject(parent) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (!fed) Track(event);
    return false;
  }

  void Track(QEvent* event) {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        // A key event reaches the window and then each widget on its way; the
        // set makes the repeats harmless, and auto-repeat changes nothing.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat()) break;
        if (event->type() == QEvent::KeyPress) down.insert(key->key());
        else down.erase(key->key());
        syncModifiers(key->modifiers(), key->key());
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::Wheel:
        syncModifiers(static_cast<QInputEvent*>(event)->modifiers(), Qt::Key_unknown);
        break;
      case QEvent::ApplicationStateChange:
        // Releases that happen elsewhere never reach us.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) down.clear();
        break;
      default:
        break;
    }
  }

  std::set<int> down;
  bool fed = false;  // the application hands events in itself

 private:
  // The event's own key is left as the press or release says (platforms differ on
  // whether a modifier's own event carries it).
  void syncModifiers(Qt::KeyboardModifiers modifiers, int eventKey) {
    const std::pair<Qt::KeyboardModifier, int> map[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                                         {Qt::ControlModifier, Qt::Key_Control},
                                                         {Qt::AltModifier, Qt::Key_Alt},
                                                         {Qt::MetaModifier, Qt::Key_Meta}};
    for (const auto& [modifier, key] : map) {
      if (key == eventKey) continue;
      if (modifiers & modifier) down.insert(key);
      else down.erase(key);
    }
  }
};

QPointer<KeyStateTracker> tracker;

}  // namespace

void InstallKeyStateTracker() {
  if (tracker || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  tracker = new KeyStateTracker(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(tracker);
}

void TrackKeyEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::ApplicationStateChange:
      break;
    default:
      return;  // nothing to track (and making the tracker sends events of its own)
  }
  InstallKeyStateTracker();
  if (!tracker) return;
  if (!tracker->fed) {
    tracker->fed = true;
    QCoreApplication::instance()->removeEventFilter(tracker);
  }
  tracker->Track(event);
}

bool KeyIsDown(int key) {
  InstallKeyStateTracker();
  if (!tracker) return false;
  const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive ||
                      QApplication::activeWindow() != nullptr;
  return active && tracker->down.count(key) > 0;
}

}  // namespace core
