#pragma once
// The splash window shown from the program's start until the library is open,
// placed where the main window will appear. It paints itself: the main
// window's dark header gradient, the program's name, its version and
// "Starting...".

#include <QPointer>
#include <QWidget>

namespace core {

class TSplash1 : public QWidget {
 public:
  explicit TSplash1(QWidget* parent = nullptr);

  // The splash window's fixed size.
  static QSize DefaultSize();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The one splash window of the run (null once it is closed).
extern QPointer<TSplash1> Splash1;

}  // namespace core
