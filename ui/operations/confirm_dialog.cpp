#include "ui/operations/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "core/user_prompts.h"

namespace ui {

namespace {

// The message area: the question picture left of the text, or the
// information picture in a box that only tells.
class MessagePanel : public QWidget {
 public:
  QStyle::StandardPixmap picture = QStyle::SP_MessageBoxQuestion;
  explicit MessagePanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QIcon icon = style()->standardIcon(picture, nullptr, this);
    icon.paint(&painter, QRect(22, TDialog1::kLabelTop, 32, 32));
  }
};

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // Enter is the box's to decide (Yes, else Ok), whichever button has the focus.
  button->setAutoDefault(false);
  button->setFixedSize(75, 25);
  return button;
}

}  // namespace

// The window hooks place the box when it becomes active.
TDialog1::TDialog1(QWidget* parent) : OperationDialog(parent, false) {
  setObjectName(QStringLiteral("Dialog1"));
  setWindowTitle(QStringLiteral("Confirm"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  MessageArea = new QScrollArea(this);
  MessageArea->setObjectName(QStringLiteral("MessageArea"));
  MessageArea->setFrameShape(QFrame::NoFrame);
  MessageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MessageArea->setWidgetResizable(false);
  message_ = new MessagePanel(MessageArea);
  Labelx = new QLabel(message_);
  Labelx->setObjectName(QStringLiteral("Labelx"));
  Labelx->setTextFormat(Qt::PlainText);
  Labelx->setWordWrap(true);
  Labelx->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MessageArea->setWidget(message_);

  buttonPanel_ = new QWidget(this);
  auto* row = new QHBoxLayout(buttonPanel_);
  row->setContentsMargins(8, 11, 8, 12);
  row->setSpacing(8);
  // Ok stands where Yes stands; tab order Ok, Yes, No, Cancel.
  ButtonOk = Button("ButtonOk", "Ok", buttonPanel_);
  ButtonYes = Button("ButtonYes", "Yes", buttonPanel_);
  ButtonNo = Button("ButtonNo", "No", buttonPanel_);
  ButtonCancel = Button("ButtonCancel", "Cancel", buttonPanel_);
  row->addStretch(1);
  for (QPushButton* b : {ButtonOk, ButtonYes, ButtonNo, ButtonCancel}) row->addWidget(b);
  row->addStretch(1);
  setTabOrder(ButtonOk, ButtonYes);
  setTabOrder(ButtonYes, ButtonNo);
  setTabOrder(ButtonNo, ButtonCancel);

  const std::pair<QPushButton*, int> results[] = {{ButtonOk, core::kResultOk},
                                                  {ButtonYes, core::kResultYes},
                                                  {ButtonNo, core::kResultNo},
                                                  {ButtonCancel, core::kResultCancel}};
  for (const auto& [button, result] : results) {
    const int answer = result;
    connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
  }
  Arrange(kClientWidth - kLabelLeft - 24, kClientHeight);
}

void TDialog1::Arrange(int width, int maxHeight) {
  const int boxWidth = width + 100;
  Labelx->setFixedWidth(width);
  const int labelHeight = std::max(Labelx->heightForWidth(width), 0);
  Labelx->setFixedHeight(std::max(labelHeight, kMinLabelHeight));
  Labelx->move(kLabelLeft, kLabelTop);
  // The box's own numbers count its caption bar, which the window system adds
  // here: a taller label grows the client by what the label passes 42 pixels.
  const int messageHeight = kClientHeight - kButtonPanelHeight + std::max(0, labelHeight - kMinLabelHeight);
  message_->resize(boxWidth, messageHeight);
  int height = messageHeight + kButtonPanelHeight;
  const int cap = std::max(maxHeight, kClientHeight);
  if (height > cap) {
    // Too tall for the screen: the box stops there and the text scrolls, the
    // scroll bar taking the margin right of the label.
    height = cap;
    message_->resize(boxWidth - MessageArea->verticalScrollBar()->sizeHint().width(), messageHeight);
  }
  setFixedSize(boxWidth, height);
  MessageArea->setGeometry(0, 0, boxWidth, height - kButtonPanelHeight);
  buttonPanel_->setGeometry(0, height - kButtonPanelHeight, boxWidth, kButtonPanelHeight);
}

void TDialog1::SetAsking(bool asking) {
  auto* panel = static_cast<MessagePanel*>(message_);
  panel->picture = asking ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation;
  panel->update();
}

void TDialog1::EscapePressed() { ButtonCancel->click(); }

void TDialog1::EnterPressed() {
  if (!ButtonYes->isHidden())
    ButtonYes->click();
  else if (!ButtonOk->isHidden())
    ButtonOk->click();
}

}  // namespace ui
