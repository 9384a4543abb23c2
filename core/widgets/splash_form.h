#pragma once
// The splash window shown from the program's start until the library is open,
// placed where the main window will appear.

#include <QPointer>
#include <QWidget>

namespace core {

class TSplash1 : public QWidget {
 public:
  explicit TSplash1(QWidget* parent = nullptr);
};

// The one splash window of the run (null once it is closed).
extern QPointer<TSplash1> Splash1;

}  // namespace core
