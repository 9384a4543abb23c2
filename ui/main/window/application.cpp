#include "ui/main/window/application.h"

#include <exception>
#include <utility>

#include "core/message_pump.h"
#include "core/widgets/abort_key.h"
#include "core/widgets/key_state.h"
#include "core/widgets/modal_input.h"

namespace ui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Escape during a wait stops the work at once, whichever window has it.
  core::InstallAbortKey();
  // What the user gave a dialog during a wait reaches it when the wait ends;
  // a box a command opens while it keeps its input answers at once.
  core::InstallModalInputRelease();
}

TApplication::~TApplication() = default;

TApplication* TApplication::Instance() { return dynamic_cast<TApplication*>(QCoreApplication::instance()); }

void TApplication::SetMessageHook(MessageHook hook) { messageHook_ = std::move(hook); }

bool TApplication::notify(QObject* receiver, QEvent* event) {
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(notifyDepth_);
  try {
    core::TrackKeyEvent(event);
    if (messageHook_ && messageHook_(receiver, event)) return true;
    if (core::HoldBackInput(receiver, event)) return true;
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    qWarning("ignored an error while handling an event: %s", error.what());
  } catch (...) {
    qWarning("ignored an error while handling an event");
  }
  return false;
}

}  // namespace ui
