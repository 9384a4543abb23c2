#pragma once
// The program's application object. Every event passes through notify(), which
// fixes the order of the input checks whatever order filters were installed in:
//   1. the key-state tracker (so KeyIsDown sees the key that this event is),
//   2. the main window's message hook (the input gate while a long operation runs),
//   3. the input holder of the restricted message pump, where a plain Escape
//      asks the running work to stop and is spent (core/widgets/abort_key),
//      what a dialog was given during a wait reaches it when the wait
//      ends, even inside a window's lock, and a box or dialog that a command
//      keeping its input opens gets its input at once (core/widgets/modal_input),
// and then the ordinary delivery. An exception that escapes a handler is caught
// here and reported on stderr; the program goes on.

#include <QApplication>
#include <functional>

namespace ui {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // The running application when it is a TApplication, else null.
  static TApplication* Instance();

  // True from the hook swallows the event. An empty hook removes it.
  using MessageHook = std::function<bool(QObject* receiver, QEvent* event)>;
  void SetMessageHook(MessageHook hook);

  bool notify(QObject* receiver, QEvent* event) override;

  // How many events are being delivered, one inside another: 1 while the
  // event loop itself delivers one, more inside a dialog's loop or a pump of
  // a running operation.
  int NotifyDepth() const { return notifyDepth_; }

 private:
  MessageHook messageHook_;
  int notifyDepth_ = 0;
};

}  // namespace ui
