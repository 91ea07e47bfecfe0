#include "AccessKeys.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Eats what an Alt key would type: a shortcut that took the key has had it by now.
class AltTyping : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<const QKeyEvent *>(event);
        // AltGr types letters of its own and is no Alt (Ctrl with it, elsewhere).
        const Qt::KeyboardModifiers mods = key->modifiers();
        const bool alt = (mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier));
        return alt && !key->text().isEmpty() && key->text().at(0).isPrint();
    }
};

} // namespace

namespace AccessKeys {

void keepOutOfTyping(QWidget *window)
{
    auto *filter = new AltTyping(window);
    const QList<QWidget *> boxes = window->findChildren<QWidget *>();
    for (QWidget *box : boxes) {
        if (qobject_cast<QLineEdit *>(box) || qobject_cast<QTextEdit *>(box) || qobject_cast<QPlainTextEdit *>(box)
            || qobject_cast<QAbstractSpinBox *>(box))
            box->installEventFilter(filter);
    }
}

} // namespace AccessKeys
