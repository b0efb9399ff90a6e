/*
 * Lays a label with the shortened text over a text field's viewport whenever the first line is too
 * wide and the field lacks the focus. One update routine decides this afresh from the field's
 * current text, width and focus. It runs at construction, on each text change and on the focus,
 * resize and show events caught by the filter.
 */
#include "elided_field.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>

namespace frontpanel {
namespace {

class ElidedOverlay : public QObject {
public:
  // Being a child of the field, the overlay is deleted with it, so the reference cannot outlive
  // the field.
  explicit ElidedOverlay(QTextEdit& field) : QObject(&field), field_(field) {
    label_ = new QLabel(field.viewport());
    label_->setObjectName(field.objectName() + "_elided");
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAutoFillBackground(true);
    label_->setFont(field.font());
    field.setLineWrapMode(QTextEdit::NoWrap);
    field.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Focus changes arrive at the field, while the width that matters is the viewport's, so both
    // are watched.
    field.installEventFilter(this);
    field.viewport()->installEventFilter(this);
    QObject::connect(&field, &QTextEdit::textChanged, this, [this] { update(); });
    update();
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Resize:
    case QEvent::Show:
      update();
      break;
    default:
      break;
    }
    // False lets the event go on to the field, which still has to handle it.
    return false;
  }

private:
  void update() {
    const QString text = field_.toPlainText().section('\n', 0, 0);
    field_.setToolTip(field_.toPlainText());
    // The document margin is taken off on both sides, since the text starts inside it.
    const int room = field_.viewport()->width() - 2 * field_.document()->documentMargin();
    const QString shown = field_.fontMetrics().elidedText(text, Qt::ElideMiddle, room);
    // Compared with the first line alone, so further lines do not by themselves bring up the
    // label; they show in the tooltip.
    const bool elided = shown != text && !field_.hasFocus();
    label_->setVisible(elided);
    if (elided) {
      label_->setText(shown);
      label_->setGeometry(0, 0, field_.viewport()->width(), field_.viewport()->height());
      label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // The same margin as the document's puts the short text where the real text stands.
      label_->setContentsMargins(int(field_.document()->documentMargin()),
                                 int(field_.document()->documentMargin()), 0, 0);
    }
  }

  QTextEdit& field_;
  QLabel* label_;
};

} // namespace

void elideInTheMiddle(QTextEdit& field) {
  // Not leaked: the constructor hands ownership to the field.
  new ElidedOverlay(field);
}

} // namespace frontpanel
