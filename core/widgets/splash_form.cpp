#include "core/widgets/splash_form.h"

namespace core {

QPointer<TSplash1> Splash1;

TSplash1::TSplash1(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("Splash1"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(400, 200);
}

}  // namespace core
