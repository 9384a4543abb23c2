/*
 * Ties settings widgets to SettingsValues in both directions. Each maker checks the entry's kind,
 * creates the widget and connects its user signal to a setter wrapped in UserSets; Bind then
 * records the widget under the control's name and shows the current value. The observer added in
 * the constructor calls Show for every changed control. Show writes the value into the widget with
 * its signals blocked, so pushing a value never comes back as an edit. Visibility and ActivePage
 * bind a plain widget or a page control the same way, and the destructor removes the observer.
 */
#include "ui/main/settings_pages/settings_page_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <stdexcept>

#include "ui/main/window/form_controls.h"
#include "ui/main/window/page_control.h"

namespace ui {

namespace {

// A caption that stays readable on any face colour.
QColor ContrastOn(const QColor& face) { return face.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black); }

// Colour: the face shows the stored colour, with a black or white caption in the button's own
// font, chosen by ContrastOn at lightness 128. Font: the caption uses the stored font and ink, and
// the face turns dark grey when the ink's lightness exceeds 160; white ink, at 255, gives (64, 64,
// 64). FontAndColour: the face and the caption both come from stored values. Any other kind leaves
// the button unchanged.
void ShowOnButton(TColourFontButton* button, const SettingsValues& values, const SettingsValues::Entry& e) {
  const QColor plainFace = button->palette().color(QPalette::Button);
  switch (e.kind) {
    case SettingKind::Colour: {
      const QColor face = values.Colour(e.control);
      button->SetFaceColour(face);
      button->SetCaption(button->font(), ContrastOn(face));
      break;
    }
    case SettingKind::Font: {
      // A light font (the header's and footer's are white) shows on a dark face.
      const QColor ink = values.FontColour(e.control);
      button->SetFaceColour(ink.lightness() > 160 ? QColor(64, 64, 64) : plainFace);
      button->SetCaption(values.Font(e.control), ink);
      break;
    }
    case SettingKind::FontAndColour:
      button->SetFaceColour(values.Colour(e.control));
      button->SetCaption(values.Font(e.control), values.FontColour(e.control));
      break;
    default:
      break;
  }
}

// A spin edit as wide as the numbers it holds, measured in its own font: the
// texts of its limits, and room for four characters where a limit is
// farther (the sizes and the panel width have none; Qt would make room for
// "-2147483648" and give the pages a width no window has).
class PageSpinEdit : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // Both hints return the same measure, so a layout can neither grow nor shrink the box away from
  // its numbers.
  QSize sizeHint() const override { return Measured(); }
  QSize minimumSizeHint() const override { return Measured(); }

 private:
  static constexpr int kMostCharacters = 4;
  QSize Measured() const {
    const QFontMetrics metrics(font());
    int width = 0;
    for (const int limit : {minimum(), maximum()}) {
      QString text = textFromValue(limit);
      // For example, the default limits INT_MIN and INT_MAX give 11 and 10 characters, so they are
      // measured as "-000" and "0000". A box limited to 0..25 measures "0 " and "25 ", and the
      // wider one wins.
      if (text.size() > kMostCharacters) text = limit < 0 ? QStringLiteral("-000") : QStringLiteral("0000");
      width = std::max(width, metrics.horizontalAdvance(text + QLatin1Char(' ')));
    }
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    // 2: the cursor's room, as Qt's own measure leaves it.
    const QSize text(width + 2, lineEdit()->sizeHint().height());
    // The style adds the frame and the arrow buttons around the text area measured above.
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
  }
};

}  // namespace

// The lambda captures this, so the observer must be removed, as the destructor does, before the
// binding is gone. Changes to controls this binding never bound stop at Show's null check.
SettingsPageBinding::SettingsPageBinding(SettingsValues& values) : values_(values) {
  observer_ = values_.AddObserver([this](const QString& control) { Show(control); });
}

SettingsPageBinding::~SettingsPageBinding() { values_.RemoveObserver(observer_); }

// Returns null for a control that was never bound.
QWidget* SettingsPageBinding::Widget(const QString& control) const { return widgets_.value(control).data(); }

// The object name lets the widget be found by its control's name. Show runs at once, so a new
// widget starts with the stored value rather than its own default.
void SettingsPageBinding::Bind(const QString& control, QWidget* widget) {
  widget->setObjectName(control);
  widgets_.insert(control, widget);
  Show(control);
}

// set runs only after MarkEdited, because observers are told of the change during set.
void SettingsPageBinding::UserSets(const QString& control, const std::function<void()>& set) {
  // The mark goes first, so whoever hears of the change knows it was the user's.
  values_.MarkEdited(control);
  set();
}

// The caption is used only by check boxes and colour or font buttons. The throw is reached only
// for a kind value outside the cases listed.
QWidget* SettingsPageBinding::Make(const QString& control, QWidget* parent, const QString& caption) {
  switch (values_.Get(control).kind) {
    case SettingKind::Integer:
      return SpinEdit(control, parent);
    case SettingKind::Boolean:
      return CheckBox(control, caption, parent);
    case SettingKind::ItemIndex:
      return List(control, parent);
    case SettingKind::Text:
      return Edit(control, parent);
    case SettingKind::Colour:
    case SettingKind::Font:
    case SettingKind::FontAndColour:
      return ColourFontButton(control, caption, 0, parent);
  }
  throw std::logic_error("no widget for setting " + control.toStdString());
}

QSpinBox* SettingsPageBinding::SpinEdit(const QString& control, QWidget* parent) {
  const SettingsValues::Entry& e = values_.Get(control);
  if (e.kind != SettingKind::Integer) throw std::invalid_argument(control.toStdString() + " is no spin edit");
  auto* spin = new PageSpinEdit(parent);
  // The range comes from the entry. Show's setValue clamps a stored value outside these limits,
  // and because of the signal blocker that clamp is not written back.
  spin->setRange(e.minimum, e.maximum);
  spin->setAccelerated(true);
  // A typed value counts once its edit is finished (Enter, or the focus
  // leaving): the rules the handlers apply ("width at least twice the
  // height") would otherwise act on every keystroke and turn the first
  // digit of "240" into a width of their own. The arrows still step at once.
  spin->setKeyboardTracking(false);
  // The spin box is the context object, so the connection ends when the widget is destroyed.
  QObject::connect(spin, &QSpinBox::valueChanged, spin,
                   [this, control](int value) { UserSets(control, [&] { values_.SetInteger(control, value); }); });
  Bind(control, spin);
  return spin;
}

QCheckBox* SettingsPageBinding::CheckBox(const QString& control, const QString& caption, QWidget* parent) {
  if (values_.Get(control).kind != SettingKind::Boolean)
    throw std::invalid_argument(control.toStdString() + " is no check box");
  auto* box = new QCheckBox(caption, parent);
  QObject::connect(box, &QCheckBox::toggled, box,
                   [this, control](bool on) { UserSets(control, [&] { values_.SetBoolean(control, on); }); });
  Bind(control, box);
  return box;
}

QComboBox* SettingsPageBinding::List(const QString& control, QWidget* parent) {
  if (values_.Get(control).kind != SettingKind::ItemIndex)
    throw std::invalid_argument(control.toStdString() + " is no list");
  auto* list = new QComboBox(parent);
  list->setEditable(false);
  // Clearing and refilling the items in Show also changes the current index, but that happens
  // under the signal blocker.
  QObject::connect(list, &QComboBox::currentIndexChanged, list,
                   [this, control](int index) { UserSets(control, [&] { values_.SetItemIndex(control, index); }); });
  Bind(control, list);
  return list;
}

QLineEdit* SettingsPageBinding::Edit(const QString& control, QWidget* parent) {
  if (values_.Get(control).kind != SettingKind::Text) throw std::invalid_argument(control.toStdString() + " is no edit");
  auto* edit = new QLineEdit(parent);
  // textEdited fires only for the user's typing, not for setText, so Show's updates never reach
  // this handler.
  QObject::connect(edit, &QLineEdit::textEdited, edit,
                   [this, control](const QString& text) { UserSets(control, [&] { values_.SetText(control, text); }); });
  Bind(control, edit);
  return edit;
}

QPlainTextEdit* SettingsPageBinding::Memo(const QString& control, QWidget* parent) {
  if (values_.Get(control).kind != SettingKind::Text) throw std::invalid_argument(control.toStdString() + " is no memo");
  auto* memo = new QPlainTextEdit(parent);
  memo->setTabChangesFocus(true);
  // textChanged also fires for setPlainText; Show stays silent only because of its blocker and
  // because it sets the text only when it differs.
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this, control, memo] {
    UserSets(control, [&] { values_.SetText(control, memo->toPlainText()); });
  });
  Bind(control, memo);
  return memo;
}

// Only the inner edit is bound under the control's name; the returned row box is not. pick
// receives the current text, and an empty result, as from a cancelled dialog, leaves the value
// unchanged.
QWidget* SettingsPageBinding::FolderPicker(const QString& control, QWidget* parent,
                                           std::function<QString(const QString&)> pick) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  QLineEdit* edit = Edit(control, box);
  auto* browse = new QPushButton(QStringLiteral("..."), box);
  browse->setObjectName(control + QStringLiteral("Browse"));
  browse->setFixedWidth(28);
  row->addWidget(edit, 1);
  row->addWidget(browse);
  QObject::connect(browse, &QPushButton::clicked, box, [this, control, pick] {
    if (!pick) return;
    const QString folder = pick(values_.Text(control));
    if (!folder.isEmpty()) UserSets(control, [&] { values_.SetText(control, folder); });
  });
  return box;
}

TColourFontButton* SettingsPageBinding::ColourFontButton(const QString& control, const QString& caption, int tag,
                                                         QWidget* parent) {
  const SettingKind kind = values_.Get(control).kind;
  if (kind != SettingKind::Colour && kind != SettingKind::Font && kind != SettingKind::FontAndColour)
    throw std::invalid_argument(control.toStdString() + " is no colour or font");
  auto* button = new TColourFontButton(control, caption, parent);
  button->Tag = tag;
  // The binding sets no value on a click; the click is handed to OnButtonClick, if one is set,
  // with the button, whose Tag tells callers apart.
  QObject::connect(button, &QPushButton::clicked, button, [this, button] {
    if (OnButtonClick) OnButtonClick(button);
  });
  Bind(control, button);
  return button;
}

// No signal is connected, so the widget never writes back; Show's last branch shows or hides it
// from a Boolean entry.
void SettingsPageBinding::Visibility(const QString& control, QWidget* widget) {
  widgets_.insert(control, widget);
  Show(control);
}

// The earlier OnChange handler is kept and runs first. OnChange is a plain callback rather than a
// Qt signal, so Show's blocker does not silence it.
void SettingsPageBinding::ActivePage(const QString& control, TPageControl* pages) {
  auto previous = pages->OnChange;
  pages->OnChange = [this, control, previous](TPageControl* p) {
    if (previous) previous(p);
    // When Show sets the stored page, OnChange sees equal indexes and records no edit; only a page
    // picked by the user is marked.
    if (values_.Integer(control) != p->ActivePageIndex())
      UserSets(control, [&] { values_.SetInteger(control, p->ActivePageIndex()); });
  };
  widgets_.insert(control, pages);
  Show(control);
}

// qobject_cast picks out the Qt widget kinds, and dynamic_cast picks out the custom button and the
// page control. Any other widget is one bound through Visibility and can only be shown or hidden.
void SettingsPageBinding::Show(const QString& control) {
  QWidget* widget = Widget(control);
  if (!widget) return;
  const SettingsValues::Entry& e = values_.Get(control);
  // Blocks the widget's Qt signals until Show returns, so the values set below do not reach the
  // user handlers.
  const QSignalBlocker quiet(widget);
  if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
    spin->setValue(e.value.integer);
  } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    box->setChecked(e.value.integer != 0);
  } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown.append(list->itemText(i));
    // The items are replaced only when they differ, so an unchanged list is not cleared and
    // refilled. A list whose entry receives items later, such as the device list, is refilled at
    // the next Show.
    if (shown != e.items) {
      list->clear();
      list->addItems(e.items);
    }
    // An index of -1, as in the device list's default, leaves no item chosen.
    list->setCurrentIndex(e.value.integer);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // The text is set only when it differs, so a line the user is typing in keeps its cursor when
    // its own change comes back.
    if (edit->text() != e.value.text) edit->setText(e.value.text);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
    if (memo->toPlainText() != e.value.text) memo->setPlainText(e.value.text);
  } else if (auto* button = dynamic_cast<TColourFontButton*>(widget)) {
    ShowOnButton(button, values_, e);
  } else if (auto* pages = dynamic_cast<TPageControl*>(widget)) {
    if (pages->ActivePageIndex() != e.value.integer) pages->SetActivePageIndex(e.value.integer);
  } else if (e.kind == SettingKind::Boolean) {
    widget->setVisible(e.value.integer != 0);
  }
}

}  // namespace ui
